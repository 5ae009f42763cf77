#include "view_panel.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "mesh_view.h"

namespace tesslar::ui {

// Places its one child at the aspect given: a whole multiple of the aspect's smallest
// whole width and height, so that the child's width over its height is the picture's
// exactly, as the camera's aspect then is.
class AspectFrame : public QWidget {
 public:
  AspectFrame(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
    child_->setParent(this);
    setMinimumSize(child_->minimumSize());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }

  void SetAspect(int width, int height) {
    const int common = std::gcd(width, height);
    width_ = common > 0 ? width / common : 0;
    height_ = common > 0 ? height / common : 0;
    Place();
  }

 protected:
  void resizeEvent(QResizeEvent*) override { Place(); }

 private:
  void Place() {
    if (width_ <= 0 || height_ <= 0) return child_->setGeometry(rect());
    const int times = std::max(1, std::min(width() / width_, height() / height_));
    const QSize size(times * width_, times * height_);
    child_->setGeometry(
        QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
  }

  QWidget* child_;
  int width_ = 0;
  int height_ = 0;
};

ViewPanel::ViewPanel(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // A window with an OpenGL widget on a platform without OpenGL cannot even be shown.
  if (!MeshView::Available()) {
    auto* missing = new QLabel(tr("Keine 3D-Ansicht: OpenGL ist hier nicht verfügbar"), this);
    missing->setObjectName(QStringLiteral("lblNoView"));
    missing->setAlignment(Qt::AlignCenter);
    layout->addWidget(missing, 1);
    return;
  }
  viwAnsicht = new MeshView;
  viwAnsicht->setObjectName(QStringLiteral("viwAnsicht"));
  frame_ = new AspectFrame(viwAnsicht, this);
  auto* buttons = new QHBoxLayout;
  // Alt and a digit: the letters are the scene options' mnemonics. The key is named in
  // the tooltip as the system writes it.
  const auto add = [&](const QString& text, const char* name, const QString& tip, int digit,
                       auto action) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QLatin1String(name));
    button->setShortcut(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(Qt::Key_0 + digit)));
    button->setToolTip(
        tip + QStringLiteral(" (%1)").arg(button->shortcut().toString(QKeySequence::NativeText)));
    connect(button, &QPushButton::clicked, this, action);
    // As narrow as the text: the style's wider least width would keep the window too
    // wide to stand beside the main window on a screen 1280 pixels wide.
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(text) + 16);
    buttons->addWidget(button);
  };
  add(tr("Einpassen"), "cmdFit", tr("Die ganze Baugruppe zeigen, von hier aus"), 0,
      [this] { viwAnsicht->Fit(); });
  struct Side {
    QString text;
    const char* name;
    QString tip;
    StandardView view;
  };
  const Side sides[] = {{tr("Vorne"), "cmdFront", tr("Von vorne (+z)"), StandardView::Front},
                        {tr("Hinten"), "cmdBack", tr("Von hinten (-z)"), StandardView::Back},
                        {tr("Links"), "cmdLeft", tr("Von links (-x)"), StandardView::Left},
                        {tr("Rechts"), "cmdRight", tr("Von rechts (+x)"), StandardView::Right},
                        {tr("Oben"), "cmdTop", tr("Von oben (+y)"), StandardView::Top},
                        {tr("Unten"), "cmdBottom", tr("Von unten (-y)"), StandardView::Bottom},
                        {tr("Iso"), "cmdIso", tr("Von vorne rechts oben"), StandardView::Iso}};
  int digit = 1;
  for (const Side& side : sides) {
    add(side.text, side.name, side.tip, digit++,
        [this, view = side.view] { viwAnsicht->ShowStandard(view); });
  }
  buttons->addStretch();
  layout->addWidget(frame_, 1);
  layout->addLayout(buttons);
}

void ViewPanel::SetPictureSize(int width, int height) {
  if (frame_ != nullptr) frame_->SetAspect(width, height);
}

void ViewPanel::ShowTriangles(std::shared_ptr<const TriangleStore> triangles,
                              const SceneOptions& placement) {
  if (viwAnsicht != nullptr) {
    viwAnsicht->ShowTriangles(std::move(triangles), placement);
  }
}

}  // namespace tesslar::ui
