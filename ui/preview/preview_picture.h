#pragma once
// The rendered picture of the preview window: drawn as large as the widget allows with
// its aspect kept, centred, and drawn anew at every size; without one, a line that says
// why there is none, when it is known.

#include <QImage>
#include <QWidget>

namespace tesslar::ui {

class PreviewPicture : public QWidget {
  Q_OBJECT

 public:
  explicit PreviewPicture(QWidget* parent = nullptr);

  void SetImage(const QImage& image);
  const QImage& image() const { return image_; }
  // Shown while there is no picture; empty for none.
  void SetMessage(const QString& message);
  const QString& message() const { return message_; }
  // Where the picture is drawn at the widget's present size; empty without a picture.
  QRect PictureRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
  QString message_;
};

}  // namespace tesslar::ui
