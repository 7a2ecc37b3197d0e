#include "source/MensajesEnsamblador.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace vireo {

namespace {

// The error file: kind and number, blanks, the file, the line number, " : ", the words.
// The file may hold blanks, so it ends at the last " <number> : " before the words.
const QRegularExpression& FormatoFicheroErrores() {
    static const QRegularExpression re(
        QStringLiteral(R"(^(Error|Warning|Message)\[(\d+)\]\s+(.+?)\s+(\d+)\s+:\s?(.*)$)"));
    return re;
}

// The same kinds without a place: "Error[125]   Illegal condition: EOF encountered before END."
const QRegularExpression& FormatoSinLugar() {
    static const QRegularExpression re(
        QStringLiteral(R"(^(Error|Warning|Message)\[(\d+)\]\s+(.*)$)"));
    return re;
}

// gpasm's output: "file:line:Kind[number] words". A drive letter's colon stays in the file.
const QRegularExpression& FormatoSalida() {
    static const QRegularExpression re(
        QStringLiteral(R"(^(.+?):(\d+):(Error|Warning|Message)\[(\d+)\]\s*(.*)$)"));
    return re;
}

GravedadMensaje Gravedad(const QString& palabra) {
    if (palabra == QLatin1String("Error")) return GravedadMensaje::Error;
    if (palabra == QLatin1String("Warning")) return GravedadMensaje::Aviso;
    return GravedadMensaje::Mensaje;
}

QString Normalizada(const QString& ruta) {
    const QFileInfo info(ruta);
    const QString canonica = info.canonicalFilePath();
    return canonica.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonica;
}

bool MismaRuta(const QString& a, const QString& b) {
#ifdef Q_OS_WIN
    return a.compare(b, Qt::CaseInsensitive) == 0;
#else
    return a == b;
#endif
}

QString Palabra(GravedadMensaje g) {
    switch (g) {
    case GravedadMensaje::Error:
        return QStringLiteral("Error");
    case GravedadMensaje::Aviso:
        return QStringLiteral("Warning");
    case GravedadMensaje::Mensaje:
        return QStringLiteral("Message");
    case GravedadMensaje::Otro:
        break;
    }
    return {};
}

QString Contado(int n, const char* singular, const char* plural) {
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? singular : plural));
}

} // namespace

QList<MensajeEnsamblador> LeerMensajesEnsamblador(const QString& texto, const QString& fuente,
                                                  const QString& directorio) {
    const QString rutaFuente = fuente.isEmpty() ? QString() : Normalizada(fuente);
    const QDir base(directorio.isEmpty() ? QFileInfo(fuente).absolutePath() : directorio);
    QList<MensajeEnsamblador> mensajes;
    for (QString linea : texto.split(QLatin1Char('\n'))) {
        if (linea.endsWith(QLatin1Char('\r'))) linea.chop(1);
        if (linea.trimmed().isEmpty()) continue;
        MensajeEnsamblador m;
        m.original = linea;
        m.texto = linea;
        QString nombre;
        if (const auto r = FormatoFicheroErrores().match(linea); r.hasMatch()) {
            m.gravedad = Gravedad(r.captured(1));
            m.codigo = r.captured(2).toInt();
            nombre = r.captured(3);
            m.linea = r.captured(4).toInt();
            m.texto = r.captured(5);
        } else if (const auto s = FormatoSalida().match(linea); s.hasMatch()) {
            nombre = s.captured(1);
            m.linea = s.captured(2).toInt();
            m.gravedad = Gravedad(s.captured(3));
            m.codigo = s.captured(4).toInt();
            m.texto = s.captured(5);
        } else if (const auto t = FormatoSinLugar().match(linea); t.hasMatch()) {
            m.gravedad = Gravedad(t.captured(1));
            m.codigo = t.captured(2).toInt();
            m.texto = t.captured(3);
        }
        if (!nombre.isEmpty()) {
            m.fichero = Normalizada(base.absoluteFilePath(nombre));
            m.otroFichero = rutaFuente.isEmpty() || !MismaRuta(m.fichero, rutaFuente);
        }
        mensajes << m;
    }
    return mensajes;
}

RecuentoMensajes ContarMensajes(const QList<MensajeEnsamblador>& mensajes) {
    RecuentoMensajes r;
    for (const MensajeEnsamblador& m : mensajes) {
        switch (m.gravedad) {
        case GravedadMensaje::Error:
            ++r.errores;
            break;
        case GravedadMensaje::Aviso:
            ++r.avisos;
            break;
        case GravedadMensaje::Mensaje:
            ++r.mensajes;
            break;
        case GravedadMensaje::Otro:
            break;
        }
    }
    return r;
}

QString TextoRecuento(const RecuentoMensajes& r) {
    return Contado(r.errores, "error", "errores") + QStringLiteral(", ") +
           Contado(r.avisos, "aviso", "avisos") + QStringLiteral(", ") +
           Contado(r.mensajes, "mensaje", "mensajes");
}

QString TextoMensaje(const MensajeEnsamblador& m) {
    if (m.gravedad == GravedadMensaje::Otro) return m.original;
    // One pass of arg(): the assembler's words may hold a '%'.
    const QString clase =
        QStringLiteral("%1[%2] %3").arg(Palabra(m.gravedad), QString::number(m.codigo), m.texto);
    if (m.linea <= 0 || m.fichero.isEmpty()) return clase;
    if (m.otroFichero)
        return QStringLiteral("%1, línea %2 (otro fichero): %3")
            .arg(QFileInfo(m.fichero).fileName(), QString::number(m.linea), clase);
    return QStringLiteral("Línea %1: %2").arg(QString::number(m.linea), clase);
}

} // namespace vireo
