#pragma once

#include <QString>
#include <QStringList>

// Texts taken line by line: a line ends at CR LF, a lone CR or a lone LF alike, as texts typed
// on either platform or stored by the old program end them.
namespace LineBreaks {

QStringList split(const QString& text);

}  // namespace LineBreaks
