#include "source/SimbolosProcesador.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace vireo {

namespace {

// clang-format off
// gputils' p16f877.inc: the register names, then the bit and configuration names.
constexpr const char* kRegistros877 =
    "W F INDF TMR0 PCL STATUS FSR PORTA PORTB PORTC PORTD PORTE PCLATH INTCON PIR1 PIR2 TMR1 "
    "TMR1L TMR1H T1CON TMR2 T2CON SSPBUF SSPCON CCPR1 CCPR1L CCPR1H CCP1CON RCSTA TXREG RCREG "
    "CCPR2 CCPR2L CCPR2H CCP2CON ADRESH ADCON0 OPTION_REG TRISA TRISB TRISC TRISD TRISE PIE1 "
    "PIE2 PCON SSPCON2 PR2 SSPADD SSPSTAT TXSTA SPBRG ADRESL ADCON1 EEDATA EEADR EEDATH EEADRH "
    "EECON1 EECON2";
constexpr const char* kBits877 =
    "C DC Z NOT_PD NOT_TO IRP RP0 RP1 RA0 RA1 RA2 RA3 RA4 RA5 RB0 RB1 RB2 RB3 RB4 RB5 RB6 RB7 "
    "RC0 RC1 RC2 RC3 RC4 RC5 RC6 RC7 RD0 RD1 RD2 RD3 RD4 RD5 RD6 RD7 RE0 RE1 RE2 RBIF INTF T0IF "
    "RBIE INTE T0IE PEIE GIE TMR0IF TMR0IE TMR1IF TMR2IF CCP1IF SSPIF TXIF RCIF ADIF PSPIF "
    "CCP2IF BCLIF EEIF TMR1ON TMR1CS NOT_T1SYNC T1OSCEN T1CKPS0 T1CKPS1 T1INSYNC T1SYNC TMR2ON "
    "T2CKPS0 T2CKPS1 TOUTPS0 TOUTPS1 TOUTPS2 TOUTPS3 CKP SSPEN SSPOV WCOL SSPM0 SSPM1 SSPM2 "
    "SSPM3 CCP1Y CCP1X CCP1M0 CCP1M1 CCP1M2 CCP1M3 RX9D OERR FERR ADDEN CREN SREN RX9 SPEN RCD8 "
    "RC9 NOT_RC8 RC8_9 CCP2Y CCP2X CCP2M0 CCP2M1 CCP2M2 CCP2M3 ADON GO_NOT_DONE GO CHS0 CHS1 "
    "CHS2 ADCS0 ADCS1 NOT_DONE GO_DONE PSA T0SE T0CS INTEDG NOT_RBPU PS0 PS1 PS2 TRISA0 TRISA1 "
    "TRISA2 TRISA3 TRISA4 TRISA5 TRISB0 TRISB1 TRISB2 TRISB3 TRISB4 TRISB5 TRISB6 TRISB7 TRISC0 "
    "TRISC1 TRISC2 TRISC3 TRISC4 TRISC5 TRISC6 TRISC7 TRISD0 TRISD1 TRISD2 TRISD3 TRISD4 TRISD5 "
    "TRISD6 TRISD7 TRISE0 TRISE1 TRISE2 PSPMODE IBOV OBF IBF TMR1IE TMR2IE CCP1IE SSPIE TXIE "
    "RCIE ADIE PSPIE CCP2IE BCLIE EEIE NOT_BOR NOT_POR NOT_BO SEN RSEN PEN RCEN ACKEN ACKDT "
    "ACKSTAT GCEN BF UA R_NOT_W S P D_NOT_A CKE SMP R D I2C_READ I2C_START I2C_STOP I2C_DATA "
    "NOT_W NOT_A NOT_WRITE NOT_ADDRESS R_W D_A READ_WRITE DATA_ADDRESS TX9D TRMT BRGH SYNC TXEN "
    "TX9 CSRC TXD8 NOT_TX8 TX8_9 ADFM PCFG0 PCFG1 PCFG2 PCFG3 RD WR WREN WRERR EEPGD _CONFIG "
    "_FOSC_LP _LP_OSC _FOSC_XT _XT_OSC _FOSC_HS _HS_OSC _FOSC_EXTRC _RC_OSC _WDTE_OFF _WDT_OFF "
    "_WDTE_ON _WDT_ON _PWRTE_ON _PWRTE_OFF _CP_ALL _CP_HALF _CP_UPPER_256 _CP_OFF _BOREN_OFF "
    "_BODEN_OFF _BOREN_ON _BODEN_ON _LVP_OFF _LVP_ON _CPD_ON _CPD_OFF _WRT_OFF _WRT_ENABLE_OFF "
    "_WRT_ON _WRT_ENABLE_ON _DEBUG_ON _DEBUG_OFF _DEVID1 _IDLOC0 _IDLOC1 _IDLOC2 _IDLOC3";
// clang-format on

QSet<QString> Nombres(const char* lista) {
    const QStringList partes = QString::fromLatin1(lista).split(QLatin1Char(' '));
    return QSet<QString>(partes.begin(), partes.end());
}

QHash<QString, PtrSimbolos>& Leidos() {
    static QHash<QString, PtrSimbolos> leidos;
    return leidos;
}

} // namespace

PtrSimbolos LeerSimbolosProcesador(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return nullptr;
    static const QRegularExpression equ(QStringLiteral(R"(^\s*([A-Za-z_?][A-Za-z0-9_?]*)\s+equ\s)"),
                                        QRegularExpression::CaseInsensitiveOption);
    auto s = std::make_shared<SimbolosProcesador>();
    s->fichero = ruta;
    bool enBits = false;
    while (!f.atEnd()) {
        const QString linea = QString::fromLatin1(f.readLine());
        const QString recortada = linea.trimmed();
        if (recortada.startsWith(QLatin1Char(';'))) {
            // The files head each group of bit names with a comment such as ";----- STATUS Bits".
            if (recortada.contains(QLatin1String("Bits"))) enBits = true;
            continue;
        }
        const QRegularExpressionMatch m = equ.match(linea);
        if (m.hasMatch()) (enBits ? s->bits : s->registros).insert(m.captured(1));
    }
    return s;
}

PtrSimbolos SimbolosP16F877() {
    static const PtrSimbolos interno = [] {
        auto s = std::make_shared<SimbolosProcesador>();
        s->fichero = QStringLiteral(":p16f877.inc");
        s->registros = Nombres(kRegistros877);
        s->bits = Nombres(kBits877);
        return s;
    }();
    return interno;
}

QStringList DirectoriosCabecerasGputils() {
    QStringList directorios;
    for (const char* d : {"/usr/local/share/gputils/header", "/usr/share/gputils/header"})
        if (QFileInfo(QString::fromLatin1(d)).isDir()) directorios << QString::fromLatin1(d);
    return directorios;
}

PtrSimbolos SimbolosDeInclude(const QString& nombre, const QStringList& directorios) {
    const QString fichero = QFileInfo(nombre).fileName();
    if (fichero.isEmpty()) return nullptr;
    for (const QString& d : directorios) {
        for (const QString& n : {fichero, fichero.toLower()}) {
            const QFileInfo info(QDir(d), n);
            if (!info.isFile()) continue;
            const QString ruta = info.absoluteFilePath();
            PtrSimbolos& s = Leidos()[ruta];
            if (!s) s = LeerSimbolosProcesador(ruta);
            if (s) return s;
        }
    }
    if (fichero.compare(QLatin1String("p16f877.inc"), Qt::CaseInsensitive) == 0)
        return SimbolosP16F877();
    return nullptr;
}

} // namespace vireo
