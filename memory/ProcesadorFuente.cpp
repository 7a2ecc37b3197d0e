#include "memory/ProcesadorFuente.h"

#include <QRegularExpression>
#include <QStringList>

namespace vireo {

QString ProcesadorDeFuente(const QString& texto) {
    // A directive may start a line or follow a label; gpasm takes it in any case.
    static const QRegularExpression directiva(
        QStringLiteral(R"(^(?:\s*|\S+\s+)(list|processor)\b(.*)$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression opcionP(QStringLiteral(R"(^\s*p\s*=\s*([A-Za-z0-9_]+))"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (QString linea : texto.split(QLatin1Char('\n'))) {
        const qsizetype comentario = linea.indexOf(QLatin1Char(';'));
        if (comentario >= 0) linea = linea.left(comentario);
        const QRegularExpressionMatch m = directiva.match(linea);
        if (!m.hasMatch()) continue;
        static const QRegularExpression separador(QStringLiteral(R"([\s,]+)"));
        const QString resto = m.captured(2).trimmed();
        if (m.captured(1).compare(QLatin1String("processor"), Qt::CaseInsensitive) == 0) {
            const QString nombre = resto.section(separador, 0, 0);
            if (!nombre.isEmpty()) return nombre;
            continue;
        }
        for (const QString& opcion : resto.split(QLatin1Char(',')))
            if (const auto p = opcionP.match(opcion); p.hasMatch()) return p.captured(1);
    }
    return {};
}

} // namespace vireo
