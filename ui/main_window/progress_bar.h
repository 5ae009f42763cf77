#pragma once
// proOut: a progress bar whose minimum, maximum and value are floating-point numbers of
// any size; QProgressBar itself only holds ints and ignores values outside its range.

#include <QProgressBar>

namespace tesslar::ui {

class ProgressBar : public QProgressBar {
 public:
  explicit ProgressBar(QWidget* parent = nullptr);

  float Min() const { return min_; }
  float Max() const { return max_; }
  float Value() const { return value_; }

  // The maximum always stays above the minimum: a bound that would end that (an empty
  // selection gives the range 0 to 0) is refused and the range stays as it was. A
  // value outside the range is clamped, so the bar shows full or empty.
  void SetMin(float min);
  void SetMax(float max);
  void SetValue(float value);

  // The bar draws on the range 0 to kSteps; the floating-point range is mapped onto it.
  static constexpr int kSteps = 100000;

 private:
  void ShowOnBar();

  float min_ = 0.0f;
  float max_ = 100.0f;
  float value_ = 0.0f;
};

}  // namespace tesslar::ui
