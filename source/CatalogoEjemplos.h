#pragma once
// The example programs a student opens from "Archivo > Ejemplos": where they are (installed with
// the package, or in the source tree for a build run in place), their topics and titles, and the
// copy each is opened as, in the user's own folder, so the originals stay as they are.

#include <QList>
#include <QString>
#include <QStringList>

namespace vireo {

struct Ejemplo {
    QString tema;   // its folder: "puertos"
    QString nombre; // its file name without .asm: "parpadeo"
    QString titulo; // for the menu, from its first comment line: "Parpadeo"
    QString ruta;   // the original .asm
};

class CatalogoEjemplos {
public:
    // The examples under carpeta (one subfolder per topic), topics in the course's order.
    explicit CatalogoEjemplos(const QString& carpeta);

    // The examples' folder: VIREO_EJEMPLOS when set, the source tree's for a program run from its
    // build folder, else the one the package installs.
    static QString CarpetaPredeterminada();
    // Where the copies go: Documentos/Vireo/ejemplos (created on first use).
    static QString CarpetaUsuario();
    // The menu's name for a topic folder: "Puertos", "PWM"...
    static QString TituloTema(const QString& tema);

    const QString& carpeta() const { return carpeta_; }
    const QList<Ejemplo>& ejemplos() const { return ejemplos_; }
    QStringList temas() const;
    // The one whose name is given, by "tema/nombre"; nullptr when there is none.
    const Ejemplo* Buscar(const QString& temaYNombre) const;

    // The student's copy of an example in carpetaUsuario: tema/nombre.asm.
    static QString Copia(const Ejemplo& ejemplo, const QString& carpetaUsuario);
    // Copies the example and its scenario (.yaml) into carpetaUsuario: to Copia(), or with
    // `aparte` beside it under the first free name (nombre-2.asm, nombre-3.asm...), so an existing
    // copy keeps the student's edits. The .asm copied, or "" with *error saying why.
    static QString Copiar(const Ejemplo& ejemplo, const QString& carpetaUsuario, bool aparte,
                          QString* error);

private:
    QString carpeta_;
    QList<Ejemplo> ejemplos_;
};

} // namespace vireo
