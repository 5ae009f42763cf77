#pragma once
// The rendered picture of the preview window: drawn as large as the widget allows with
// its aspect kept, centred, and drawn anew at every size.

#include <QImage>
#include <QWidget>

namespace tesslar::ui {

class PreviewPicture : public QWidget {
  Q_OBJECT

 public:
  explicit PreviewPicture(QWidget* parent = nullptr);

  void SetImage(const QImage& image);
  const QImage& image() const { return image_; }
  // Where the picture is drawn at the widget's present size; empty without a picture.
  QRect PictureRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
};

}  // namespace tesslar::ui
