/*
 * Paints an image fitted into the widget, or a message while there is none. The setters store
 * their value and queue a repaint, and paintEvent computes the rectangle anew each time, so a
 * resize needs no handling.
 */
#include "preview_picture.h"

#include <QPainter>
#include <QPixmap>

namespace tesslar::ui {

PreviewPicture::PreviewPicture(QWidget* parent) : QWidget(parent) {
  setMinimumSize(160, 120);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PreviewPicture::SetImage(const QImage& image) {
  image_ = image;
  update();
}

// An 800 by 600 image in a 400 by 400 widget is drawn 400 by 300 at (0, 50).
QRect PreviewPicture::PictureRect() const {
  if (image_.isNull()) return {};
  const QSize size = image_.size().scaled(this->size(), Qt::KeepAspectRatio);
  return {QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size};
}

void PreviewPicture::SetMessage(const QString& message) {
  message_ = message;
  update();
}

void PreviewPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (image_.isNull()) {
    painter.drawText(rect().adjusted(16, 16, -16, -16), Qt::AlignCenter | Qt::TextWordWrap,
                     message_);
    return;
  }
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Where the picture is transparent, a chequer shows through, as image programs show it.
  if (image_.hasAlphaChannel()) {
    constexpr int kSquare = 8;
    // One tile of two by two squares, which the brush repeats over the picture's rectangle.
    QPixmap chequer(2 * kSquare, 2 * kSquare);
    chequer.fill(QColor(255, 255, 255));
    QPainter squares(&chequer);
    squares.fillRect(0, 0, kSquare, kSquare, QColor(204, 204, 204));
    squares.fillRect(kSquare, kSquare, kSquare, kSquare, QColor(204, 204, 204));
    // Painting on the pixmap has to end before the brush uses it.
    squares.end();
    painter.fillRect(PictureRect(), QBrush(chequer));
  }
  painter.drawImage(PictureRect(), image_);
}

}  // namespace tesslar::ui
