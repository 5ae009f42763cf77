/*
 * Splits the filter at each bar and joins descriptions and patterns in pairs into Qt's form, with
 * blanks instead of semicolons between patterns. An empty filter still yields one entry, "(*)",
 * since splitting it gives one empty part.
 */
#include "name_filters.h"

#include "qt_glue.h"

namespace tesslar::ui {

QStringList QtNameFilters(std::string_view filter) {
  const QStringList parts = FromUtf8(filter).split(u'|');
  QStringList filters;
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    const QString description = parts[i].trimmed();
    QString patterns = i + 1 < parts.size() ? parts[i + 1].trimmed() : QString();
    patterns.replace(u';', u' ');
    if (patterns.isEmpty()) patterns = QStringLiteral("*");
    const QString suffix = u'(' + patterns + u')';
    if (description.isEmpty()) {
      filters << suffix;
    } else if (description.endsWith(suffix)) {
      filters << description;
    } else {
      filters << description + u' ' + suffix;
    }
  }
  return filters;
}

}  // namespace tesslar::ui
