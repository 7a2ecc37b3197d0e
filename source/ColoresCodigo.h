#pragma once
// Colours for source text and assembler messages that read on the desktop's palette: a dark
// window (lightness under half) takes the light shades, a light one the dark shades.

#include <QColor>
#include <QPalette>

namespace vireo {

inline bool PaletaOscura(const QPalette& paleta) {
    return paleta.color(QPalette::Window).lightness() < 128;
}

// a moved towards b by the fraction t.
inline QColor Mezcla(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

struct ColoresCodigo {
    QColor nemonico, directiva, etiqueta, registro, bit, numero, cadena, comentario;
    QColor error, aviso;
    QColor lineaActual, numeroLinea, numeroLineaActual, margen;
};

inline ColoresCodigo ColoresPara(const QPalette& paleta) {
    ColoresCodigo c;
    if (PaletaOscura(paleta)) {
        c.nemonico = QColor(0x82, 0xAA, 0xFF);
        c.directiva = QColor(0xC7, 0x92, 0xEA);
        c.etiqueta = QColor(0xFF, 0xCB, 0x6B);
        c.registro = QColor(0x89, 0xDD, 0xFF);
        c.bit = QColor(0x80, 0xCB, 0xC4);
        c.numero = QColor(0xF7, 0x8C, 0x6C);
        c.cadena = QColor(0xC3, 0xE8, 0x8D);
        c.comentario = QColor(0x8A, 0x93, 0x9E);
        c.error = QColor(0xFF, 0x6B, 0x6B);
        c.aviso = QColor(0xE5, 0xC0, 0x7B);
    } else {
        c.nemonico = QColor(0x00, 0x33, 0xB3);
        c.directiva = QColor(0x87, 0x10, 0x94);
        c.etiqueta = QColor(0x80, 0x50, 0x00);
        c.registro = QColor(0x00, 0x6E, 0x8A);
        c.bit = QColor(0x00, 0x7A, 0x5E);
        c.numero = QColor(0xB0, 0x3A, 0x00);
        c.cadena = QColor(0x06, 0x7D, 0x17);
        c.comentario = QColor(0x6A, 0x73, 0x7D);
        c.error = QColor(0xB0, 0x00, 0x20);
        c.aviso = QColor(0x8A, 0x5A, 0x00);
    }
    // The current line and the gutter follow the palette itself: its base a little towards its
    // text, which works for a black base as well as a white one.
    const QColor base = paleta.color(QPalette::Base);
    const QColor texto = paleta.color(QPalette::Text);
    c.lineaActual = Mezcla(base, texto, 0.10);
    c.margen = Mezcla(base, texto, 0.05);
    c.numeroLinea = Mezcla(base, texto, 0.55);
    c.numeroLineaActual = texto;
    return c;
}

} // namespace vireo
