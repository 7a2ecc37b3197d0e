#include "operations/TForm4.h"

#include "base/Hex.h"
#include "base/MapaRegistros.h"
#include "base/Mensajes.h"
#include "frame/Contexto.h"
#include "frame/DestinoRango.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vireo {

namespace {

// The fields' key filter: hexadecimal digits in upper case, a blank for anything else.
void FiltrarTecla(QChar& tecla) {
    tecla = EsDigitoHex(tecla) ? tecla.toUpper() : QChar(u' ');
}

// The hexadecimal number at the start of a text (leading blanks skipped); 0 when none is there.
int LeerHex(const QString& texto) {
    int valor = 0;
    bool alguno = false;
    for (QChar c : texto) {
        if (!alguno && c == u' ') continue;
        if (!EsDigitoHex(c)) break;
        alguno = true;
        valor = valor * 16 + ValorDigitoHex(c);
    }
    return valor;
}

QLineEdit* CampoHex(const QString& nombre, int longitud, const QString& texto, QWidget* padre) {
    auto* campo = new QLineEdit(texto, padre);
    campo->setObjectName(nombre);
    campo->setMaxLength(longitud);
    campo->setFixedWidth(campo->fontMetrics().horizontalAdvance(QString(longitud + 2, u'W')));
    return campo;
}

} // namespace

TForm4::TForm4(Contexto& contexto, QWidget& principal, DestinoRango& destino)
    : ctx(contexto), principal_(principal), destino_(destino) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Escribir Rango Memoria"));

    Label1 = new QLabel(QStringLiteral("Lím.Inferior"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Lím.Superior"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    LInferior = CampoHex(QStringLiteral("LInferior"), 4, QStringLiteral("0000"), this);
    LSuperior = CampoHex(QStringLiteral("LSuperior"), 4, QString(), this);

    GroupBox1 = new QGroupBox(QStringLiteral("Dato :  "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setEnabled(false);
    Dato = CampoHex(QStringLiteral("Dato"), 2, QStringLiteral("00"), GroupBox1);
    Button1 = new QPushButton(QStringLiteral("Aceptar"), GroupBox1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Cancelar"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // Enter in a field must not write the range behind the value's completion.
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);

    auto* grupo = new QHBoxLayout(GroupBox1);
    grupo->addWidget(Dato);
    grupo->addWidget(Button1);

    auto* rejilla = new QGridLayout(this);
    rejilla->addWidget(Label1, 0, 0);
    rejilla->addWidget(LInferior, 0, 1);
    rejilla->addWidget(Label2, 1, 0);
    rejilla->addWidget(LSuperior, 1, 1);
    rejilla->addWidget(GroupBox1, 2, 0, 1, 2);
    rejilla->addWidget(Button2, 3, 1);
    rejilla->setSizeConstraint(QLayout::SetFixedSize);

    // The window sees every key first (Esc), then each field filters its own.
    for (QWidget* control : {static_cast<QWidget*>(LInferior), static_cast<QWidget*>(LSuperior),
                             static_cast<QWidget*>(Dato), static_cast<QWidget*>(Button1),
                             static_cast<QWidget*>(Button2)})
        control->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, &TForm4::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm4::Button2Click);
}

bool TForm4::eventFilter(QObject* objeto, QEvent* evento) {
    auto* campo = qobject_cast<QLineEdit*>(objeto);
    switch (evento->type()) {
    case QEvent::KeyPress: {
        const auto& tecla = *static_cast<QKeyEvent*>(evento);
        if (tecla.key() == Qt::Key_Escape) {
            QChar c(27);
            FormKeyPress(c);
            return true;
        }
        if (!campo || tecla.text().size() != 1 || !tecla.text().front().isPrint() ||
            (tecla.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            break;
        QChar c = tecla.text().front();
        if (campo == LInferior)
            LInferiorKeyPress(c);
        else if (campo == LSuperior)
            LSuperiorKeyPress(c);
        else
            DatoKeyPress(c);
        Teclear(*campo, c);
        return true;
    }
    case QEvent::FocusIn:
        if (campo) campoEnfocado_ = campo;
        break;
    case QEvent::FocusOut: {
        const Qt::FocusReason razon = static_cast<QFocusEvent*>(evento)->reason();
        // A message box or menu over the dialog leaves the focus where it is; a field that
        // was passed over while the focus was being sent back never had it.
        if (!campo || campo != campoEnfocado_ || razon == Qt::ActiveWindowFocusReason ||
            razon == Qt::PopupFocusReason)
            break;
        campoEnfocado_ = nullptr;
        if (campo == LInferior)
            LInferiorExit();
        else if (campo == LSuperior)
            LSuperiorExit();
        else
            DatoExit();
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(objeto, evento);
}

void TForm4::Teclear(QLineEdit& campo, QChar c) {
    QString texto = campo.text();
    int posicion = campo.cursorPosition();
    if (campo.hasSelectedText()) {
        posicion = campo.selectionStart();
        texto.remove(posicion, campo.selectedText().size());
    }
    if (posicion >= campo.maxLength()) return;
    if (posicion < texto.size())
        texto[posicion] = c;
    else
        texto.append(c);
    campo.setText(texto);
    campo.setCursorPosition(posicion + 1);
}

void TForm4::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (!evento->spontaneous()) FormShow();
}

void TForm4::hideEvent(QHideEvent* evento) {
    QDialog::hideEvent(evento);
    if (!evento->spontaneous()) FormClose();
}

void TForm4::FormShow() {
    principal_.setEnabled(false);
    const int maxima = destino_.DireccionMaxima();
    if (maxima >= 0) LSuperior->setText(TextoHex(unsigned(maxima), 4));
    LInferior->setText(QStringLiteral("0000"));
    campoEnfocado_ = nullptr;
    LInferior->setFocus();
    LInferior->selectAll();
}

void TForm4::FormClose() {
    principal_.setEnabled(true);
    // The keys go back to the main window (its shortcuts, the grid being edited), which
    // the window system does not do for a window it has no relation to.
    principal_.activateWindow();
}

void TForm4::FormKeyPress(QChar& tecla) {
    if (tecla == QChar(27)) close();
}

void TForm4::LInferiorKeyPress(QChar& tecla) {
    FiltrarTecla(tecla);
}
void TForm4::LSuperiorKeyPress(QChar& tecla) {
    FiltrarTecla(tecla);
}
void TForm4::DatoKeyPress(QChar& tecla) {
    FiltrarTecla(tecla);
}

void TForm4::LInferiorExit() {
    const QString texto = LInferior->text();
    QString aviso;
    if (texto.trimmed().isEmpty())
        aviso = QStringLiteral("Debes escribir 1 límite");
    else if (LeerHex(texto) > destino_.DireccionMaxima())
        aviso = QStringLiteral("Valor fuera de límites");
    else
        return;
    // Back to the field first, so that the box does not find the focus on its way elsewhere.
    LInferior->setFocus();
    LInferior->selectAll();
    ctx.dialogos.Mensaje(aviso);
}

void TForm4::LSuperiorExit() {
    const QString texto = LSuperior->text();
    QString aviso;
    if (texto.trimmed().isEmpty())
        aviso = QStringLiteral("Debes escribir 1 límite");
    else if (LeerHex(texto) > destino_.DireccionMaxima())
        aviso = QStringLiteral("Valor fuera de límites");
    else if (LeerHex(texto) < LeerHex(LInferior->text()))
        aviso = QStringLiteral("el límite superior es + pequeño ke el inferior");
    if (!aviso.isEmpty()) {
        LSuperior->setFocus();
        LSuperior->selectAll();
        ctx.dialogos.Mensaje(aviso);
        return;
    }
    GroupBox1->setEnabled(true);
    Dato->setFocus();
    Dato->selectAll();
}

void TForm4::DatoExit() {
    const QString texto = Dato->text();
    if (texto.trimmed().isEmpty())
        Dato->setText(QStringLiteral("00"));
    else if (texto.size() == 1)
        Dato->setText(QStringLiteral("0") + texto);
    else if (texto.front() == u' ')
        Dato->setText(QStringLiteral("0") + texto.mid(1));
}

void TForm4::Button1Click() {
    const int valor = LeerHex(Dato->text());
    const int inferior = LeerHex(LInferior->text());
    const int superior = LeerHex(LSuperior->text());
    const int maxima = destino_.DireccionMaxima();
    // A limit whose check has just failed keeps the dialog open with nothing written.
    if (inferior > maxima || superior > maxima) return;
    const QString texto = TextoByte(valor);
    const bool ram = maxima == 0x1FF;
    Dialogos& dialogos = ctx.dialogos;
    Protocolo& protocolo = ctx.protocolo;
    for (int a = inferior; a <= superior; ++a) {
        if (ram) {
            if (protocolo.EscribirCeldaRam(a, static_cast<std::uint8_t>(valor)))
                destino_.MostrarEscrita(a, texto);
            else
                dialogos.Caja(mensajes::kFalloCelda, mensajes::kError);
            continue;
        }
        bool errorPic = false;
        if (!protocolo.EscribirCeldaEeprom(static_cast<std::uint8_t>(a),
                                           static_cast<std::uint8_t>(valor), errorPic))
            dialogos.Caja(mensajes::kFalloCelda, mensajes::kError);
        else if (errorPic)
            dialogos.Caja(mensajes::kErrorPicEeprom, mensajes::kPicError);
        else
            destino_.MostrarEscrita(a, texto);
    }
    close();
}

void TForm4::Button2Click() {
    close();
}

} // namespace vireo
