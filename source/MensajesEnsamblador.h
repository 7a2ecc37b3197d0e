#pragma once
// The assembler's messages, one a line, as gpasm (and MPASM) write them to the error file
// ("Error[113]   /ruta/led.asm 9 : texto") and to their output ("/ruta/led.asm:9:Error[113]
// texto").

#include <QList>
#include <QString>

namespace vireo {

enum class GravedadMensaje { Error, Aviso, Mensaje, Otro };

struct MensajeEnsamblador {
    GravedadMensaje gravedad = GravedadMensaje::Otro;
    int codigo = -1;          // the number in brackets; -1 for a line that is no message
    QString fichero;          // absolute path; empty when the message names no file
    int linea = 0;            // 1 for the first line; 0 when the message names none
    bool otroFichero = false; // names a file that is not the source assembled (an include)
    QString texto;            // the message's own words; the whole line when it is no message
    QString original;         // the line as the assembler wrote it

    bool tieneLinea() const { return linea > 0 && !fichero.isEmpty(); }
};

struct RecuentoMensajes {
    int errores = 0;
    int avisos = 0;
    int mensajes = 0;
};

// Every non-blank line of texto, in order. Relative file names are taken from directorio (the
// directory the assembler ran in), or from the source's own directory when directorio is empty;
// fuente is the path of the source that was assembled.
QList<MensajeEnsamblador> LeerMensajesEnsamblador(const QString& texto, const QString& fuente,
                                                  const QString& directorio = {});

RecuentoMensajes ContarMensajes(const QList<MensajeEnsamblador>& mensajes);

// "2 errores, 1 aviso, 0 mensajes".
QString TextoRecuento(const RecuentoMensajes& recuento);

// How a message shows in the list: "Línea 9: Error[113] texto", or for another file
// "inc1.inc, línea 2 (otro fichero): Error[181] texto"; a line that is no message as it came.
QString TextoMensaje(const MensajeEnsamblador& mensaje);

} // namespace vireo
