// The "Mem Programa" tab: the hexadecimal and mnemonic grids, their blank fill and refresh,
// the program read from and written to the board, and the HEX load.
#include "views/PaginaPrograma.h"

#include "base/Mensajes.h"
#include "device/PicPart.h"
#include "frame/Contexto.h"
#include "frame/Marco.h"
#include "frame/VentanaProgreso.h"
#include "memory/ArchivoCod.h"
#include "memory/IntelHex.h"
#include "memory/ProcesadorFuente.h"
#include "memory/Verificacion.h"
#include "views/DelegadoCeldaFija.h"
#include "views/ModeloPrograma.h"
#include "views/Rejillas.h"
#include "views/VentanaVerificacion.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

namespace vireo {

namespace {

// The part the program at rutaHex was built for, as its data sheet names it: gpasm's .cod
// beside the HEX, else the `list p=` or `processor` of its source (beside it by the same
// name, or the editor's when it is that program's); empty when none says.
QString PicDelPrograma(const QString& rutaHex, const QString& fuenteEditor) {
    // The .cod beside the HEX decides when it reads and names a processor. A .cod that fails to
    // read, or that names none, falls through to the sources.
    const QFileInfo hex(rutaHex);
    // completeBaseName drops only the last suffix: "/p/led.v2.hex" gives base "/p/led.v2", so the
    // files tried are "/p/led.v2.cod" and "/p/led.v2.asm".
    const QString base = hex.dir().filePath(hex.completeBaseName());
    ArchivoCod cod;
    if (cod.Leer(base + QStringLiteral(".cod")) == ArchivoCod::Lectura::Leido &&
        !cod.Procesador().isEmpty())
        return sim::programPartName(cod.Procesador());
    QStringList fuentes{base + QStringLiteral(".asm")};
    // The editor's source goes first only when its base name matches the HEX's, wherever it sits.
    // With "/a/led.hex" and the editor on "/b/led.asm", the order is "/b/led.asm", then
    // "/a/led.asm".
    if (!fuenteEditor.isEmpty() &&
        QFileInfo(fuenteEditor).completeBaseName() == hex.completeBaseName())
        fuentes.prepend(fuenteEditor);
    // The first source that opens decides, and the loop returns there even when its text names no
    // processor. A later candidate is tried only when an earlier one cannot be opened.
    for (const QString& ruta : fuentes) {
        QFile fuente(ruta);
        // The directive is plain ASCII in any of the source's encodings.
        if (fuente.open(QIODevice::ReadOnly))
            return sim::programPartName(ProcesadorDeFuente(QString::fromLatin1(fuente.readAll())));
    }
    // Reached when no .cod named a processor and no candidate source could be opened.
    // AvisarPicDistinto treats empty as nothing to compare.
    return {};
}

// Without grid lines only the line that closes the fixed columns is drawn.
QTableView* CrearRejillaPrograma(ModeloPrograma* modelo, DelegadoCeldaFija::DibujarCelda dibujar,
                                 const QFont& fuente, int anchoColumna, bool lineas) {
    auto* rejilla = new QTableView;
    rejilla->setModel(modelo);
    PrepararRejilla(*rejilla, fuente, anchoColumna, 24);
    rejilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rejilla->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rejilla->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Columns below columnasFijas are the fixed ones, painted by dibujar. The lambda captures the
    // count by value, so it keeps the count read here.
    const int fijas = modelo->columnasFijas();
    auto* delegado = new DelegadoCeldaFija([fijas](int, int columna) { return columna < fijas; },
                                           std::move(dibujar), rejilla);
    rejilla->setShowGrid(lineas);
    // With three fixed columns, for example, the closing line follows column 2.
    if (!lineas) delegado->FijarCierreFijas(fijas - 1);
    rejilla->setItemDelegate(delegado);
    return rejilla;
}

} // namespace

PaginaPrograma::PaginaPrograma(Contexto& contexto, Marco& marco, QWidget* padre)
    : QWidget(padre), ctx(contexto), marco_(marco) {
    setObjectName(QStringLiteral("TabSheet2"));
    // Two models are built over the same program image, one per view, and both are children of the
    // page.
    ModeloProg1 = new ModeloPrograma(ModeloPrograma::Vista::Hexadecimal, this);
    ModeloProg2 = new ModeloPrograma(ModeloPrograma::Vista::Nemonico, this);

    SGProg1 = CrearRejillaPrograma(
        ModeloProg1,
        [this](QPainter& canvas, const QRect& rect, int columna, int fila) {
            SGProg1DrawCell(canvas, rect, columna, fila);
        },
        FuenteSansSerif(15), 55, true);
    SGProg1->setObjectName(QStringLiteral("SGProg1"));
    SGProg1->setAccessibleName(QStringLiteral("Memoria de programa en hexadecimal"));
    // The page reads no cell itself: the double click is passed on as the Leerbyte1Pedido signal.
    connect(SGProg1, &QTableView::doubleClicked, this, &PaginaPrograma::Leerbyte1Pedido);

    SGProg2 = CrearRejillaPrograma(
        ModeloProg2,
        [this](QPainter& canvas, const QRect& rect, int columna, int fila) {
            SGProg2DrawCell(canvas, rect, columna, fila);
        },
        FuenteSansSerif(16), 64, false);
    SGProg2->setObjectName(QStringLiteral("SGProg2"));
    SGProg2->setAccessibleName(QStringLiteral("Memoria de programa en nemónicos"));
    SGProg2->setColumnWidth(2, 70);
    SGProg2->setColumnWidth(3, 100);
    SGProg2->setColumnWidth(4, 120);
    AnchoParaColumnas(*SGProg1);
    AnchoParaColumnas(*SGProg2);

    PageControl2 = new QTabWidget;
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->addTab(SGProg1, QStringLiteral("Hexadecimal"));
    PageControl2->addTab(SGProg2, QStringLiteral("Nemónico"));
    // The mnemonic view is the tab shown first.
    PageControl2->setCurrentWidget(SGProg2);

    LUsu = new QPushButton(QStringLiteral("LEER PROG"));
    LUsu->setObjectName(QStringLiteral("LUsu"));
    connect(LUsu, &QPushButton::clicked, this, &PaginaPrograma::LUsuClick);
    EProg = new QPushButton(QStringLiteral("ESCR PROG"));
    EProg->setObjectName(QStringLiteral("EProg"));
    connect(EProg, &QPushButton::clicked, this, &PaginaPrograma::EProgClick);
    VerificarProg = new QPushButton(QStringLiteral("VERIFICAR"));
    VerificarProg->setObjectName(QStringLiteral("VerificarProg"));
    VerificarProg->setToolTip(QStringLiteral("Compara la memoria de programa de la placa con el "
                                             "programa cargado (F7)"));
    connect(VerificarProg, &QPushButton::clicked, this, &PaginaPrograma::VerificarClick);

    NombresPrograma = new QCheckBox(QStringLiteral("Nombres del programa"));
    NombresPrograma->setObjectName(QStringLiteral("NombresPrograma"));
    NombresPrograma->setAccessibleName(QStringLiteral("Nombres del programa"));
    NombresPrograma->setToolTip(
        QStringLiteral("Muestra los operandos con los nombres del programa (BSF STATUS,RP0) "
                       "tomados del fichero .cod que gpasm escribe junto al .hex"));
    // Stays disabled until LeerNombres finds a .cod beside an opened HEX. HabilitarPlaca leaves it
    // alone, since it depends on the file and not on the board.
    NombresPrograma->setEnabled(false);
    connect(NombresPrograma, &QCheckBox::toggled, this, &PaginaPrograma::MostrarNombres);

    auto* botones = new QVBoxLayout;
    botones->addWidget(LUsu);
    botones->addWidget(EProg);
    botones->addWidget(VerificarProg);
    botones->addWidget(NombresPrograma);
    botones->addStretch();
    auto* pagina = new QHBoxLayout(this);
    pagina->addWidget(PageControl2, 1);
    pagina->addLayout(botones);
}

void PaginaPrograma::HabilitarPlaca(bool on) {
    LUsu->setEnabled(on);
    EProg->setEnabled(on);
    VerificarProg->setEnabled(on);
}

void PaginaPrograma::SGProg1DrawCell(QPainter& canvas, const QRect& rect, int columna, int fila) {
    if (columna == 0)
        canvas.drawText(rect, Qt::AlignLeft | Qt::AlignTop, TextoDireccion(4 + 8 * fila));
}

void PaginaPrograma::SGProg2DrawCell(QPainter& canvas, const QRect& rect, int columna, int fila) {
    // Row fila maps to address fila + kPrimeraPalabraUsuario. DireccionSeleccionada and MostrarPc
    // use the same mapping, so the tint and discs land on the rows those methods name.
    const int direccion = fila + kPrimeraPalabraUsuario;
    // The tint is filled before any text, so the text draws over it.
    if (direccion == pc_) canvas.fillRect(rect, QColor(0xFF, 0xE8, 0x80));
    if (columna == 0 && puntos_.contains(direccion)) {
        // The editor's mark: a red disc before the number.
        const int d = qMin(rect.height() - 6, 12);
        // save and restore keep the antialiasing, empty pen and red brush of the disc from
        // reaching the text drawn next.
        canvas.save();
        canvas.setRenderHint(QPainter::Antialiasing);
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(QColor(0xD0, 0x00, 0x00));
        canvas.drawEllipse(QRect(rect.right() - d - 3, rect.top() + (rect.height() - d) / 2, d, d));
        canvas.restore();
    }
    if (columna == 0)
        canvas.drawText(rect, Qt::AlignLeft | Qt::AlignTop, QString::number(fila + 5));
    else if (columna == 1)
        canvas.drawText(rect, Qt::AlignLeft | Qt::AlignTop, TextoDireccion(fila + 4));
}

void PaginaPrograma::InicializarRejillas() {
    ModeloProg1->Borrar();
    ModeloProg2->Borrar();
}

void PaginaPrograma::MostrarPrograma() {
    // Both models are handed the same image buffer.
    ModeloProg1->Mostrar(ctx.memoria.ImagenPrograma.data());
    ModeloProg2->Mostrar(ctx.memoria.ImagenPrograma.data());
}

void PaginaPrograma::LeerProgramaPlaca() {
    // On a failed dump the error box is shown and the grids keep their earlier content.
    if (!ctx.protocolo.VolcarPrograma(marco_.ProgresoBarra())) {
        ctx.dialogos.Caja(mensajes::kFalloVolcado, mensajes::kError);
        return;
    }
    MostrarPrograma();
}

void PaginaPrograma::LUsuClick() {
    marco_.MostrarHoja(Hoja::Programa);
    // progreso lives until the method returns, so it spans both the dump and the copy into the HEX
    // table.
    VentanaProgreso progreso(marco_, QStringLiteral("LEER MEMORIA PROG"), mensajes::kLeyendo,
                             kFinBarraVolcadoPrograma);
    LeerProgramaPlaca();
    // Also after a failed dump, so that a following write or save sends what was read.
    ImagenATablaHex(ctx.memoria);
}

void PaginaPrograma::EProgClick() {
    // Unlike LUsuClick, this brings no tab forward and refreshes no grid.
    VentanaProgreso progreso(marco_, QStringLiteral("ESCRIBIR MEMORIA PROG"),
                             mensajes::kEscribiendo, kFinBarraEscrituraPrograma);
    if (!ctx.protocolo.EscribirPrograma(marco_.ProgresoBarra()))
        ctx.dialogos.Caja(mensajes::kFalloEscrituraPrograma, mensajes::kError);
}

void PaginaPrograma::Abrirhex1Click() {
    // The dialog options are a reference held by the frame, so the fields set here stay set for
    // the next user of that object.
    OpcionesArchivo& dialogo = marco_.DialogoAbrir();
    dialogo.titulo = QStringLiteral("Cargar");
    dialogo.nombre = QStringLiteral("*.hex");
    dialogo.extension = QStringLiteral("hex");
    dialogo.filtro = QStringLiteral("Archivo hexadecimal|*.hex|Todos los archivos|*.*");
    dialogo.directorio = ctx.config.RutaHex;
    const std::optional<QString> ruta = ctx.dialogos.AbrirArchivo(dialogo);
    // A cancelled dialog yields no value, and nothing is loaded.
    if (ruta) AbrirHex(*ruta);
}

void PaginaPrograma::AvisarPicDistinto(const QString& rutaHex) {
    const QString programa = PicDelPrograma(rutaHex, marco_.RutaFuente());
    const QString placa =
        sim::picPart(sim::findPicPart(ctx.config.PicPlaca).value_or(sim::PicModel::F877))
            .displayName();
    if (programa.isEmpty() || programa == placa) return;
    // Once for a program: loading it again for the same board says nothing new.
    const QString dicho = rutaHex + QLatin1Char('\n') + programa + QLatin1Char('\n') + placa;
    if (dicho == picDistintoDicho_) return;
    // Only the last warning is remembered. Loading A, then B, then A again on the same board warns
    // for A twice; a change of board part also changes the key.
    picDistintoDicho_ = dicho;
    ctx.dialogos.Mensaje(mensajes::TextoPicDistinto(programa, placa));
}

void PaginaPrograma::AbrirHex(const QString& ruta) {
    try {
        // The path is stored and saved before the file is parsed, so a HEX that fails to load is
        // still remembered as the last one.
        ctx.config.RutaHex = ruta;
        marco_.GuardarConfiguracion();
        marco_.MostrarTituloPrograma(ruta);
        marco_.AbrirPaginas();
        // Grids and image are emptied first, so words the new HEX does not set show blank rather
        // than those of the previous program.
        InicializarRejillas();
        ctx.memoria.BorrarImagenPrograma();
        marco_.MostrarHoja(Hoja::Programa);
        if (!CargarHex(ctx.memoria, ruta, ctx.dialogos))
            ctx.dialogos.Mensaje(mensajes::kFalloCargaHex);
        ctx.memoria.TablaHexAImagen();
        // The .cod is read before MostrarPrograma, so the grids are refilled with the names choice
        // already set for this file.
        LeerNombres(ruta);
        MostrarPrograma();
        AvisarPicDistinto(ruta);
    } catch (const std::exception&) {
        // Any std::exception from the steps above ends the load here. Steps already done, such as
        // the saved path, stay done.
        ctx.dialogos.Mensaje(QStringLiteral("No es posible cargar el archivo indicado"));
    }
}

void PaginaPrograma::LeerNombres(const QString& rutaHex) {
    const QFileInfo hex(rutaHex);
    const QString rutaCod = hex.dir().filePath(hex.completeBaseName() + QStringLiteral(".cod"));
    // cod_ is reread in place; the model may already hold its address from an earlier
    // MostrarNombres.
    const bool hay = cod_.Leer(rutaCod) == ArchivoCod::Lectura::Leido;
    NombresPrograma->setEnabled(hay);
    NombresPrograma->setToolTip(
        hay ? QStringLiteral("Muestra los operandos con los nombres de %1 (BSF STATUS,RP0)")
                  .arg(QFileInfo(rutaCod).fileName())
            : QStringLiteral("No hay fichero .cod junto a %1: ensamblar con gpasm lo escribe")
                  .arg(hex.fileName()));
    // Reapplies the check box to the new .cod, so a box left checked shows the new file's names at
    // once.
    MostrarNombres();
}

void PaginaPrograma::MostrarNombres() {
    // Names are used only when the box is both enabled and checked. A box still checked from an
    // earlier file stops giving names once a HEX without a .cod disables it.
    ModeloProg2->UsarNombres(
        NombresPrograma->isEnabled() && NombresPrograma->isChecked() ? &cod_ : nullptr);
}

void PaginaPrograma::VerificarClick() {
    const ProgramaEsperado esperado = ProgramaDeTabla(ctx.memoria.TablaHex);
    // The expected words come from the HEX table; with no bit set in escrita there is nothing to
    // compare.
    if (esperado.escrita.none()) {
        ctx.dialogos.Mensaje(QStringLiteral("No hay ningún programa cargado que verificar"));
        return;
    }
    marco_.MostrarHoja(Hoja::Programa);
    // The read lands in the program image, which is what the page shows and what ESCR PROG
    // sends: the program loaded is put back whatever the board answered.
    const auto cargada = ctx.memoria.ImagenPrograma;
    bool leido = false;
    {
        // The inner block ends progreso's lifetime before the image is restored and before any
        // result dialog opens.
        VentanaProgreso progreso(marco_, QStringLiteral("LEER MEMORIA PROG"), mensajes::kLeyendo,
                                 kFinBarraVolcadoPrograma);
        leido = ctx.protocolo.VolcarPrograma(marco_.ProgresoBarra());
    }
    const auto leida = ctx.memoria.ImagenPrograma;
    // The restore comes before the failure check, so both outcomes leave the loaded program in the
    // image.
    ctx.memoria.ImagenPrograma = cargada;
    if (!leido) {
        ctx.dialogos.Caja(mensajes::kFalloVolcado, mensajes::kError);
        return;
    }
    // Compares against leida, the copy of the dump taken before the restore.
    const ResultadoVerificacion resultado = Verificar(esperado, leida);
    if (resultado.correcta()) {
        ctx.dialogos.Mensaje(TextoResultado(resultado));
        return;
    }
    // The differences window is made once, parented to the top-level window, and reused for later
    // mismatches.
    if (!Diferencias) {
        Diferencias = new VentanaVerificacion(window());
        Diferencias->setObjectName(QStringLiteral("VentanaVerificacion"));
    }
    Diferencias->Mostrar(resultado);
    ctx.dialogos.Modal(*Diferencias);
}

void PaginaPrograma::MostrarPuntosParada(const QSet<int>& direcciones) {
    // An unchanged set skips the repaint.
    if (direcciones == puntos_) return;
    puntos_ = direcciones;
    // Only the mnemonic grid repaints; SGProg2DrawCell draws the discs from puntos_.
    SGProg2->viewport()->update();
}

int PaginaPrograma::DireccionSeleccionada() const {
    const QModelIndex i = SGProg2->currentIndex();
    // This is the inverse of SGProg2DrawCell's mapping: row 3 gives kPrimeraPalabraUsuario + 3.
    return i.isValid() ? i.row() + kPrimeraPalabraUsuario : -1;
}

void PaginaPrograma::MostrarPc(int direccion) {
    pc_ = EnAreaUsuario(direccion) ? direccion : -1;
    // The repaint comes before the early return, so a PC that leaves the user area loses its tint
    // too.
    SGProg2->viewport()->update();
    if (!EnAreaUsuario(direccion)) {
        SGProg2->clearSelection();
        return;
    }
    const int fila = direccion - kPrimeraPalabraUsuario;
    SGProg2->selectRow(fila);
    // PositionAtCenter keeps the PC row in the middle of the view as the address changes.
    SGProg2->scrollTo(ModeloProg2->index(fila, 0), QAbstractItemView::PositionAtCenter);
}

} // namespace vireo
