/*
 * Reads and writes a source file's breakpoints in the tab-separated file beside it. Leer clears
 * both lists first and keeps only the lines it can parse. Guardar writes both lists whole, or
 * removes the file when both are empty.
 */
#include "debugwindows/ArchivoPuntosParada.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace vireo {

QString ArchivoPuntosParada::RutaPara(const QString& fuente) {
    return fuente + QStringLiteral(".vireo-puntos");
}

void ArchivoPuntosParada::Leer(const QString& fuente, QList<PuntoLinea>& lineas,
                               QList<PuntoDato>& datos) {
    lineas.clear();
    datos.clear();
    QFile f(RutaPara(fuente));
    // An empty source path gives no breakpoints, even though RutaPara would still produce a path
    // made only of the suffix.
    if (fuente.isEmpty() || !f.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList c = in.readLine().split(QLatin1Char('\t'));
        if (c.size() >= 5 && c[0] == QLatin1String("linea")) {
            bool ok = false;
            PuntoLinea p;
            p.linea = c[1].toInt(&ok);
            if (!ok || p.linea < 1) continue;
            p.activa = c[2] != QLatin1String("0");
            p.cuenta = qMax(0, c[3].toInt());
            // The condition is the last field and may itself contain tabs, so every field from the
            // fifth on is joined back with tabs.
            p.condicion = c.mid(4).join(QLatin1Char('\t'));
            lineas.append(p);
        } else if (c.size() >= 4 && c[0] == QLatin1String("dato") && !c[1].isEmpty()) {
            datos.append({c[1], c[2] == QLatin1String("cambio"), c[3] != QLatin1String("0")});
        }
    }
}

bool ArchivoPuntosParada::Guardar(const QString& fuente, const QList<PuntoLinea>& lineas,
                                  const QList<PuntoDato>& datos) {
    if (fuente.isEmpty()) return false;
    const QString ruta = RutaPara(fuente);
    if (lineas.isEmpty() && datos.isEmpty()) {
        QFile::remove(ruta);
        return true;
    }
    // QSaveFile writes to a temporary file and replaces the real one only on commit, so a failed
    // write leaves the previous breakpoints file as it was.
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    QTextStream out(&f);
    for (const PuntoLinea& p : lineas)
        out << "linea\t" << p.linea << '\t' << (p.activa ? 1 : 0) << '\t' << p.cuenta << '\t'
            << p.condicion << '\n';
    for (const PuntoDato& p : datos)
        out << "dato\t" << p.nombre << '\t' << (p.cambio ? "cambio" : "escritura") << '\t'
            << (p.activa ? 1 : 0) << '\n';
    out.flush();
    return f.commit();
}

} // namespace vireo
