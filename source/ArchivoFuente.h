#pragma once
// Assembly sources on disk: read in Windows-1252 or UTF-8 and written back in the same encoding,
// byte for byte but for the line ends, which are CR LF in the file and one '\n' in the editor.

#include <QByteArray>
#include <QString>

#include <optional>

class QTextDocument;

namespace vireo {

// Windows1252 must stay 0: a value-initialised Codificacion is a new file's encoding.
enum class Codificacion : int { Windows1252 = 0, Utf8 = 1, Utf8ConBom = 2 };

struct TextoFuente {
    QString texto; // lines separated by '\n'
    Codificacion codificacion = Codificacion::Windows1252;
};

// UTF-8 when the bytes are valid UTF-8 holding something beyond ASCII, else Windows-1252;
// CR LF, lone CR and lone LF all become '\n'.
TextoFuente DecodificarFuente(const QByteArray& bytes);
// The file's bytes with CR LF line ends. Text that Windows-1252 cannot hold is written as UTF-8
// rather than lost, and codificacion then says so.
QByteArray CodificarFuente(const QString& texto, Codificacion& codificacion);

// Nothing when the file cannot be opened or read.
std::optional<TextoFuente> LeerFuente(const QString& ruta);
// Through a temporary file and a rename, so that a failed save leaves the old file whole.
bool GuardarFuente(const QString& ruta, const QString& texto, Codificacion& codificacion);

// The document's text with '\n' between lines, every character kept (no-break spaces too).
QString TextoPlano(const QTextDocument& documento);

} // namespace vireo
