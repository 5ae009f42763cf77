/*
 * Turns the panel's widgets into the TechnicalViews of the preview and keeps each slider and its
 * number box in step. The boxes hold the values: Technical reads them and the checkboxes, while a
 * slider only writes to its box. A box's change then runs back to place the slider, with the
 * slider's signals blocked so that the round ends there, and emits TechnicalChanged. ShowExtents
 * refits the section boxes and sliders to a new assembly through the same path.
 */
#include "technical_panel.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include "tesslar/option_values.h"
#include "ui_technical_panel.h"

namespace tesslar::ui {

namespace {

// Enough decimals that a step of the slider moves the value shown, and no more.
int DecimalsFor(double width) {
  constexpr int kMostDecimals = 6;
  // Written as a negation so that NaN is caught too; a width of 0 would give an infinite
  // logarithm, which has no int value.
  if (!(width > 0) || !std::isfinite(width)) return 3;
  const double step = width / TechnicalPanel::kSectionSteps;
  // A width of 250 has steps of 0.25, whose negated logarithm 0.6 rounds up to 1 decimal; a width
  // of 5000 has steps of 5 and gets 0.
  return std::clamp(static_cast<int>(std::ceil(-std::log10(step))), 0, kMostDecimals);
}

}  // namespace

TechnicalPanel::TechnicalPanel(QWidget* parent)
    : QGroupBox(parent), form_(std::make_unique<Ui::TechnicalPanel>()) {
  form_->setupUi(this);
  // The index here is the axis: it also picks the component of the extents and is the axis handed
  // out in a section.
  planes_ = {{{form_->chkSectionX, form_->sldSectionX, form_->spnSectionX},
              {form_->chkSectionY, form_->sldSectionY, form_->spnSectionY},
              {form_->chkSectionZ, form_->sldSectionZ, form_->spnSectionZ}}};
  for (std::size_t axis = 0; axis < planes_.size(); ++axis) {
    const Plane& plane = planes_[axis];
    plane.slider->setRange(0, kSectionSteps);
    plane.slider->setValue(kSectionSteps / 2);
    plane.slider->setPageStep(kSectionSteps / 20);
    // Slots run in the order they are connected, so the fields are enabled before listeners hear
    // of the change.
    connect(plane.on, &QCheckBox::toggled, this, &TechnicalPanel::UpdateEnabled);
    connect(plane.on, &QCheckBox::toggled, this, &TechnicalPanel::TechnicalChanged);
    connect(plane.slider, &QSlider::valueChanged, this, [this, axis] { SectionSlid(axis); });
    connect(plane.value, &QDoubleSpinBox::valueChanged, this, [this, axis] { SectionTyped(axis); });
  }
  const int mostSteps = static_cast<int>(kMostExplosion) * kExplosionSteps;
  form_->sldExplosion->setRange(0, mostSteps);
  form_->sldExplosion->setPageStep(kExplosionSteps);
  form_->spnExplosion->setRange(0, kMostExplosion);
  connect(form_->sldExplosion, &QSlider::valueChanged, this, [this](int steps) {
    // A tenth as the division gives it: 15 / 10.0 is the double that "1.5" reads as.
    form_->spnExplosion->setValue(steps / static_cast<double>(kExplosionSteps));
  });
  // Only the box announces the change; the slider reaches this by setting the box. Without the
  // blocker, a typed 1.54 would put the slider at 15, which would write 1.5 back over it.
  connect(form_->spnExplosion, &QDoubleSpinBox::valueChanged, this, [this](double factor) {
    const QSignalBlocker quiet(form_->sldExplosion);
    form_->sldExplosion->setValue(static_cast<int>(std::lround(factor * kExplosionSteps)));
    emit TechnicalChanged();
  });
  form_->spnEdges->setRange(static_cast<int>(kLeastEdgeDegrees),
                            static_cast<int>(kMostEdgeDegrees));
  form_->spnEdges->setValue(static_cast<int>(std::lround(kDefaultEdgeDegrees)));
  connect(form_->chkEdges, &QCheckBox::toggled, this, &TechnicalPanel::UpdateEnabled);
  connect(form_->chkEdges, &QCheckBox::toggled, this, &TechnicalPanel::TechnicalChanged);
  connect(form_->spnEdges, &QSpinBox::valueChanged, this, &TechnicalPanel::TechnicalChanged);
  connect(form_->chkOrtho, &QCheckBox::toggled, this, &TechnicalPanel::TechnicalChanged);
  // Gives the boxes a range of 0 to 0 and leaves extents_ empty, so the first real assembly still
  // counts as the first.
  ShowExtents(Extents{});
  UpdateEnabled();
}

// Defined here, where Ui::TechnicalPanel is complete, as the unique_ptr needs it to delete the
// form.
TechnicalPanel::~TechnicalPanel() = default;

void TechnicalPanel::ShowExtents(const Extents& assembly) {
  const bool first = extents_.Empty();
  const Extents shown = assembly.Empty() ? Extents{{0, 0, 0}, {0, 0, 0}} : assembly;
  for (std::size_t axis = 0; axis < planes_.size(); ++axis) {
    const Plane& plane = planes_[axis];
    const double low = shown.min[axis];
    const double high = shown.max[axis];
    // Read before the range and decimals change, since both may alter the box's value.
    const double was = plane.value->value();
    const bool keep = !first && was >= low && was <= high;
    {
      // Silences the values in between; SectionTyped below passes on the final one.
      const QSignalBlocker quiet(plane.value);
      // The decimals come before the range, because the box rounds its bounds to the decimals it
      // has at that moment.
      plane.value->setDecimals(DecimalsFor(high - low));
      plane.value->setRange(low, high);
      plane.value->setSingleStep(std::max((high - low) / kSectionSteps, 0.001));
      plane.value->setValue(keep ? was : shown.Center()[axis]);
    }
    SectionTyped(axis);
  }
  if (!assembly.Empty()) extents_ = assembly;
}

// With bounds of -10 and 30, slider step 250 gives 0. Setting the box runs SectionTyped, which
// announces the change.
void TechnicalPanel::SectionSlid(std::size_t axis) {
  const Plane& plane = planes_[axis];
  const double low = plane.value->minimum();
  const double high = plane.value->maximum();
  // Set as the box rounds it to its decimals: what it shows is what the scene gets.
  plane.value->setValue(low + (high - low) * plane.slider->value() / kSectionSteps);
}

void TechnicalPanel::SectionTyped(std::size_t axis) {
  const Plane& plane = planes_[axis];
  const double low = plane.value->minimum();
  const double high = plane.value->maximum();
  // The slider follows a value typed, not one it set itself while it is dragged.
  if (!plane.slider->isSliderDown()) {
    const QSignalBlocker quiet(plane.slider);
    // With bounds of -10 and 30, a value of 5 lands on step 375. An extent without width would
    // divide by zero, so its slider rests in the middle.
    plane.slider->setValue(high > low ? static_cast<int>(std::lround((plane.value->value() - low) /
                                                                     (high - low) * kSectionSteps))
                                      : kSectionSteps / 2);
  }
  // A plane that is switched off has no part in Technical, so moving it changes nothing for
  // listeners.
  if (plane.on->isChecked()) emit TechnicalChanged();
}

void TechnicalPanel::UpdateEnabled() {
  for (const Plane& plane : planes_) {
    plane.slider->setEnabled(plane.on->isChecked());
    plane.value->setEnabled(plane.on->isChecked());
  }
  form_->spnEdges->setEnabled(form_->chkEdges->isChecked());
}

TechnicalViews TechnicalPanel::Technical() const {
  TechnicalViews views;
  for (std::size_t axis = 0; axis < planes_.size(); ++axis) {
    if (planes_[axis].on->isChecked())
      views.sections.push_back({axis, planes_[axis].value->value()});
  }
  views.explosion = form_->spnExplosion->value();
  // With the edges off, edgeDegrees stays as TechnicalViews starts it.
  if (form_->chkEdges->isChecked()) views.edgeDegrees = form_->spnEdges->value();
  views.orthographic = form_->chkOrtho->isChecked();
  return views;
}

}  // namespace tesslar::ui
