#include "qt_glue.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

#include "tesslar/build_info.h"

// Q_INIT_RESOURCE declares the registration function where it is written, and the
// generated one is global: so this helper sits outside every namespace, unnamed ones too.
static void RegisterIconResource() { Q_INIT_RESOURCE(tesslar); }

namespace tesslar::ui {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString ShownPath(const std::string& bytes) { return QFile::decodeName(bytes.c_str()); }

std::string PathBytes(const QString& text) { return QFile::encodeName(text).toStdString(); }

bool InstallQtGermanTexts() {
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QStringLiteral("qtbase_de"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  return true;
}

QString ProgramTitle() { return FromUtf8(build::kTitle); }

QPixmap ProgramIcon() {
  [[maybe_unused]] static const bool registered = (RegisterIconResource(), true);
  return QPixmap(QStringLiteral(":/icons/tesslar.png"));
}

void ShowMessageBox(QWidget* parent, QMessageBox::Icon icon, std::string_view text) {
  // The engine writes its own words in UTF-8, and Qt decodes file names as UTF-8 on
  // Linux, so one decoding serves the whole message.
  QMessageBox box(icon, ProgramTitle(), FromUtf8(text), QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace tesslar::ui
