#pragma once
// Dialogos answered from a script: questions, file dialogs and modal windows take their answers
// from queues filled by the test, and everything shown is recorded in order.

#include "frame/Dialogos.h"

#include <QDialog>
#include <QQueue>
#include <QStringList>
#include <functional>
#include <optional>

namespace vireo::test {

class ScriptedDialogos : public Dialogos {
public:
    // Each entry: "caja:<caption>:<text>", "mensaje:<text>", "error:<text>", "pregunta:<text>",
    // "abrir:<title>", "guardar:<title>", "modal:<objectName>".
    QStringList shown;

    QQueue<Respuesta> respuestas;            // for Pregunta; empty queue answers Cancelar
    QQueue<std::optional<QString>> archivos; // for AbrirArchivo/GuardarArchivo; empty: cancel
    // Runs while a modal window is "shown" (it is not really exec'd); returns the result.
    std::function<int(QDialog&)> alMostrarModal = [](QDialog&) { return 0; };
    // Copies of the options each file dialog was shown with.
    QList<OpcionesArchivo> dialogosArchivo;

    void Caja(const QString& texto, const QString& titulo) override {
        shown << QStringLiteral("caja:%1:%2").arg(titulo, texto);
    }
    void Mensaje(const QString& texto) override { shown << QStringLiteral("mensaje:") + texto; }
    void Error(const QString& texto) override { shown << QStringLiteral("error:") + texto; }
    Respuesta Pregunta(const QString& texto) override {
        shown << QStringLiteral("pregunta:") + texto;
        return respuestas.isEmpty() ? Respuesta::Cancelar : respuestas.dequeue();
    }
    std::optional<QString> AbrirArchivo(OpcionesArchivo& o) override {
        shown << QStringLiteral("abrir:") + o.titulo;
        return elegir(o);
    }
    std::optional<QString> GuardarArchivo(OpcionesArchivo& o) override {
        shown << QStringLiteral("guardar:") + o.titulo;
        return elegir(o);
    }
    int Modal(QDialog& ventana) override {
        shown << QStringLiteral("modal:") + ventana.objectName();
        return alMostrarModal(ventana);
    }

private:
    std::optional<QString> elegir(OpcionesArchivo& o) {
        dialogosArchivo << o;
        std::optional<QString> r = archivos.isEmpty() ? std::nullopt : archivos.dequeue();
        if (r) o.nombre = *r;
        return r;
    }
};

} // namespace vireo::test
