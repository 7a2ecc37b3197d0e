#pragma once
// The texts that both the windows and vireoctl show for the same outcome, defined here only so
// the two cannot drift apart.

#include <QString>

namespace vireo::mensajes {

// Captions.
inline const QString kError = QStringLiteral("ERROR");
inline const QString kPicError = QStringLiteral("PIC ERROR");

// Progress windows.
inline const QString kLeyendo = QStringLiteral("L E Y E N D O ...");
inline const QString kEscribiendo = QStringLiteral("E S C R I B I E N D O ...");

// Dumps, the program and its file.
inline const QString kFalloVolcado =
    QStringLiteral("Fallo en Placa,no es posible realizar el Volcado");
inline const QString kFalloEscrituraPrograma =
    QStringLiteral("Error en la comunicacion con el PIC al enviar la memoria de programa");
inline const QString kFalloCargaHex = QStringLiteral("Error en la carga del fichero .hex");
inline const QString kFalloGuardarHex = QStringLiteral("No es posible salvar el archivo .hex");
inline const QString kSincronizacionFallida = QStringLiteral("Sincronización fallida");

// Cells.
inline const QString kFalloCelda = QStringLiteral("Fallo en Placa,no es posible enviar Celda");
inline const QString kFalloLecturaCelda = QStringLiteral("Error de Sincronización con la placa");
inline const QString kErrorPicEeprom = QStringLiteral("Error del PIC en escritura Eprom");

// The memory card.
inline const QString kTarjetaConectada = QStringLiteral("Memory card está conectada");
inline const QString kTarjetaNoConectada = QStringLiteral("Memory Card no conectada");
inline const QString kFalloCopiaTarjeta =
    QStringLiteral("Fallo en Placa, no es posible realizar la copia");
inline const QString kFalloLecturaTarjeta =
    QStringLiteral("Fallo en Placa, no es posible realizar la lectura");
inline const QString kErrorCopiaTarjeta =
    QStringLiteral("Error en la copia del área flash(0X0004-0X0FFF)");
inline const QString kErrorLecturaTarjeta =
    QStringLiteral("Error en la lectura o en la grabación del área flash(0X0004-0X0FFF)");
inline const QString kCopiaCorrecta = QStringLiteral("Copia correcta");
inline const QString kLecturaCorrecta = QStringLiteral("Lectura correcta");

// Running a program.
inline const QString kFalloEjecucion = QStringLiteral("Fallo en Placa, no es posible la ejecución");
inline const QString kRangoUsuario =
    QStringLiteral("Dirección fuera de rango de usuario(0004-0FFF)");
inline const QString kComunicacionFallida = QStringLiteral("Comunicación con placa fallida");

// The running program's line.
inline const QString kLineaDelMonitor = QStringLiteral(
    "La línea es del monitor de la placa: se podrá hablar con el programa cuando se ejecute "
    "(F9 o Ejecución desde).");
inline const QString kLineaPerdida = QStringLiteral(
    "Se ha perdido la conexión con el puerto: compruebe el cable y sincronice (F2).");
inline const QString kAjustesLinea =
    QStringLiteral("38400 baudios, 8 bits, sin paridad, 1 bit de parada (8N1)");

// A program built for one part of the family, loaded for a board that carries another.
inline QString TextoPicDistinto(const QString& picPrograma, const QString& picPlaca) {
    return QStringLiteral("El programa está hecho para el %1 y la placa lleva un %2: se ejecuta "
                          "en el de la placa.")
        .arg(picPrograma, picPlaca);
}

} // namespace vireo::mensajes
