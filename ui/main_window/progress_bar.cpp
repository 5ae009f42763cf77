#include "progress_bar.h"

#include <algorithm>
#include <cmath>

namespace tesslar::ui {

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
  // The range is never 0 to 0, so the bar never turns into a busy indicator.
  setRange(0, kSteps);
  setTextVisible(false);
  ShowOnBar();
}

void ProgressBar::SetMin(float min) {
  if (!std::isfinite(min) || !(min < max_)) return;
  min_ = min;
  value_ = std::clamp(value_, min_, max_);
  ShowOnBar();
}

void ProgressBar::SetMax(float max) {
  if (!std::isfinite(max) || !(max > min_)) return;
  max_ = max;
  value_ = std::clamp(value_, min_, max_);
  ShowOnBar();
}

void ProgressBar::SetValue(float value) {
  if (std::isnan(value)) return;
  value_ = std::clamp(value, min_, max_);
  ShowOnBar();
}

void ProgressBar::ShowOnBar() {
  // In double: the span of two floats can exceed the float range.
  const double share = (double{value_} - min_) / (double{max_} - min_);
  setValue(static_cast<int>(std::lround(share * kSteps)));
}

}  // namespace tesslar::ui
