/*
 * Paints an HD44780 character display as cells of 5 by 8 dots. Mostrar copies the controller's
 * size, codes, custom glyphs, cursor and text, along with the caller's blink phase. paintEvent
 * draws the glass, then each cell through PintarCelda. That function lights glyph dots, the cursor
 * and the blink block, and writes ROM characters as text.
 */
#include "boardwindow/PantallaLcd.h"

#include "parts/Hd44780.h"

#include <QFontDatabase>
#include <QPainter>

namespace vireo {

namespace {
constexpr int kPunto = 3;      // a dot's side
constexpr int kPaso = 4;       // from one dot to the next
constexpr int kSeparacion = 4; // between cells
constexpr int kMargen = 10;
// 23 pixels per cell across and 38 down, so a 16 × 2 display asks for 388 × 96.
constexpr int kAnchoCelda = 5 * kPaso + kSeparacion - 1;
constexpr int kAltoCelda = 8 * kPaso + kSeparacion + 2;

const QColor kVidrio(0x9c, 0xc4, 0x3a);
const QColor kApagado(0x8c, 0xb2, 0x32);
const QColor kPuntoApagado(0x90, 0xb8, 0x36);
const QColor kEncendido(0x1c, 0x2a, 0x10);
} // namespace

PantallaLcd::PantallaLcd(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PantallaLcd"));
    setAccessibleName(QStringLiteral("Pantalla LCD"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PantallaLcd::sizeHint() const {
    return {2 * kMargen + columnas_ * kAnchoCelda, 2 * kMargen + filas_ * kAltoCelda};
}

void PantallaLcd::Mostrar(const sim::Hd44780* lcd, bool fase) {
    // With no controller the last size stays, and the screen shows as unwired and off.
    const int columnas = lcd ? lcd->geometry().columns : columnas_;
    const int filas = lcd ? lcd->geometry().rows : filas_;
    if (columnas != columnas_ || filas != filas_) {
        columnas_ = columnas;
        filas_ = filas;
        // Lets the layout ask sizeHint again.
        updateGeometry();
    }
    conectada_ = lcd != nullptr;
    encendida_ = lcd && lcd->displayOn();
    // Codes, glyphs and cursor keep their last values while no controller is given.
    if (lcd) {
        for (int f = 0; f < filas_; ++f)
            codigos_[std::size_t(f)] = lcd->rowCodes(f);
        for (int g = 0; g < 8; ++g)
            glifos_[std::size_t(g)] = lcd->glyph(g);
        const auto [fila, columna] = lcd->cursorCell();
        filaCursor_ = fila;
        columnaCursor_ = columna;
        cursor_ = lcd->cursorOn();
        parpadeo_ = lcd->blinkOn();
    }
    fase_ = fase;
    const QString texto = lcd ? lcd->text() : QString();
    // Description and tooltip change only when the text does.
    if (texto != texto_) {
        texto_ = texto;
        setAccessibleDescription(texto_);
        setToolTip(texto_);
    }
    update();
}

void PantallaLcd::PintarCelda(QPainter& p, QPoint origen, int fila, int columna) {
    const std::uint8_t codigo = codigos_[std::size_t(fila)][std::size_t(columna)];
    const bool enCursor = encendida_ && fila == filaCursor_ && columna == columnaCursor_;
    // The dots lit in this cell, row by row, five bits each; a ROM character is drawn as text.
    std::array<std::uint8_t, 8> puntos{};
    // Codes 0x00–0x0F reach the eight custom glyphs twice over, so 0x09 draws glyph 1.
    const bool propio = codigo < 0x10;
    if (encendida_ && propio) puntos = glifos_[codigo & 7];
    // The cursor is the bottom dot row; a blinking cursor in its on phase fills the whole cell.
    if (enCursor && cursor_) puntos[7] = 0x1F;
    if (enCursor && parpadeo_ && fase_) puntos.fill(0x1F);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 5; ++x) {
            // Bit 4 is the leftmost dot.
            const bool lit = (puntos[std::size_t(y)] >> (4 - x)) & 1;
            p.fillRect(origen.x() + x * kPaso, origen.y() + y * kPaso, kPunto, kPunto,
                       lit ? kEncendido : kPuntoApagado);
        }
    // A ROM character is hidden under the blink block, and a space draws nothing.
    if (encendida_ && !propio && !(enCursor && parpadeo_ && fase_)) {
        const QChar c = sim::Hd44780::romA00(codigo);
        if (c != QLatin1Char(' ')) {
            p.setPen(kEncendido);
            p.drawText(QRect(origen.x() - 2, origen.y() - 2, 5 * kPaso + 4, 7 * kPaso + 4),
                       Qt::AlignCenter, QString(c));
        }
    }
}

void PantallaLcd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect marco = rect().adjusted(1, 1, -1, -1);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 2));
    p.setBrush(conectada_ ? kVidrio : kApagado);
    p.drawRoundedRect(marco, 6, 6);
    // Antialiasing is on only for the rounded frame, so the dot squares keep sharp edges.
    p.setRenderHint(QPainter::Antialiasing, false);
    QFont fuente = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fuente.setPixelSize(7 * kPaso + 2);
    fuente.setBold(true);
    p.setFont(fuente);
    for (int f = 0; f < filas_; ++f)
        for (int c = 0; c < columnas_; ++c)
            PintarCelda(p, {kMargen + c * kAnchoCelda, kMargen + f * kAltoCelda + 1}, f, c);
}

} // namespace vireo
