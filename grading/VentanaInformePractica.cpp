/*
 * Builds the report dialog once in the constructor and fills it again on each call of mostrar. The
 * header label names the scenario and the graded file, and the error line shows only when the
 * grade carries an error. The table gets one read-only row per check, and the total and the full
 * text report sit below it. The constructor makes every widget and stacks them top to bottom,
 * while mostrar only sets text and rows. That lets the same dialog show another grade, with its
 * rows cut or grown to the new number of checks.
 */
#include "grading/VentanaInformePractica.h"

#include "practicals/GradeReport.h"

#include <QColor>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vireo {

namespace {

// Each cell is enabled and selectable but never editable, so a row can be picked and its text
// copied while the grade stays as it came. The table owns each item once setItem has it.
QTableWidgetItem* Celda(const QString& texto) {
    auto* celda = new QTableWidgetItem(texto);
    celda->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return celda;
}

} // namespace

VentanaInformePractica::VentanaInformePractica(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("VentanaInformePractica"));
    setWindowTitle(QStringLiteral("Comprobar práctica"));
    resize(820, 520);

    Escenario = new QLabel(this);
    Escenario->setObjectName(QStringLiteral("Escenario"));
    // Selectable so the scenario and file names can be copied from the dialog.
    Escenario->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Error = new QLabel(this);
    Error->setObjectName(QStringLiteral("Error"));
    Error->setWordWrap(true);
    Error->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Starts hidden so that a grade with no error leaves no empty line in the layout; mostrar
    // shows it only when there is text.
    Error->hide();

    // Columnas is the last enumerator, so it equals the count of columns, six from Marca to
    // Tiempo; the header labels below must keep that order.
    Pasos = new QTableWidget(0, Columnas, this);
    Pasos->setObjectName(QStringLiteral("Pasos"));
    Pasos->setAccessibleName(QStringLiteral("Comprobaciones"));
    Pasos->setHorizontalHeaderLabels({QStringLiteral("Resultado"), QStringLiteral("Paso"),
                                      QStringLiteral("Puntos"), QStringLiteral("Esperado"),
                                      QStringLiteral("Obtenido"),
                                      QStringLiteral("Tiempo de placa")});
    Pasos->verticalHeader()->hide();
    Pasos->setSelectionBehavior(QAbstractItemView::SelectRows);
    Pasos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Only the expected and obtained columns stretch, since they hold the longest text; the others
    // are sized to their content after each fill.
    Pasos->horizontalHeader()->setSectionResizeMode(Esperado, QHeaderView::Stretch);
    Pasos->horizontalHeader()->setSectionResizeMode(Obtenido, QHeaderView::Stretch);

    // The points are a value: the label shows them and is read as them, named by its buddy.
    auto* nombreTotal = new QLabel(QStringLiteral("&Total:"), this);
    Total = new QLabel(this);
    Total->setObjectName(QStringLiteral("Total"));
    // A plain label never takes focus; StrongFocus lets a keyboard user tab to the total and reach
    // it through the buddy's Alt+T.
    Total->setFocusPolicy(Qt::StrongFocus);
    Total->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    nombreTotal->setBuddy(Total);

    auto* nombreTexto = new QLabel(QStringLiteral("&Informe:"), this);
    Texto = new QPlainTextEdit(this);
    Texto->setObjectName(QStringLiteral("Texto"));
    Texto->setAccessibleName(QStringLiteral("Informe"));
    Texto->setReadOnly(true);
    nombreTexto->setBuddy(Texto);

    Cerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    Cerrar->setObjectName(QStringLiteral("Cerrar"));
    Cerrar->setAccessibleName(QStringLiteral("Cerrar"));
    connect(Cerrar, &QPushButton::clicked, this, &QDialog::close);

    auto* total = new QFormLayout;
    total->addRow(nombreTotal, Total);
    auto* capas = new QVBoxLayout(this);
    capas->addWidget(Escenario);
    capas->addWidget(Error);
    // Stretch 3 for the steps against 2 for the text report, so extra height goes three fifths to
    // the table.
    capas->addWidget(Pasos, 3);
    capas->addLayout(total);
    capas->addWidget(nombreTexto);
    capas->addWidget(Texto, 2);
    capas->addWidget(Cerrar, 0, Qt::AlignRight);
}

void VentanaInformePractica::mostrar(const practicals::Scenario& escenario,
                                     const practicals::ProgramGrade& nota) {
    // The scenario's name when set, else its file name, then the program's file name; a scenario
    // with an empty name read from "/a/p3.txt" is shown as "p3.txt — " followed by the program's
    // name.
    Escenario->setText(QStringLiteral("%1 — %2").arg(
        escenario.name.isEmpty() ? QFileInfo(escenario.file).fileName() : escenario.name,
        QFileInfo(nota.path).fileName()));
    // Also cleared when there is no error, so an error from a grade shown earlier does not linger
    // after a refill.
    Error->setText(nota.error.isEmpty() ? QString()
                                        : QStringLiteral("Sin programa: ") + nota.error);
    Error->setVisible(!nota.error.isEmpty());

    // Setting the count first drops rows left from a longer earlier report and makes room for each
    // check; setItem then replaces whatever item a reused row held.
    Pasos->setRowCount(int(nota.checks.size()));
    for (int fila = 0; fila < int(nota.checks.size()); ++fila) {
        const practicals::CheckResult& c = nota.checks[std::size_t(fila)];
        // The mark is seen as a sign and read as a word.
        QTableWidgetItem* marca = Celda(c.passed ? QStringLiteral("✔") : QStringLiteral("✘"));
        marca->setData(Qt::AccessibleTextRole,
                       c.passed ? QStringLiteral("correcto") : QStringLiteral("fallido"));
        // Dark green for passed and dark red for failed, set on top of the sign itself.
        marca->setForeground(c.passed ? QColor(0, 128, 0) : QColor(192, 0, 0));
        marca->setTextAlignment(Qt::AlignCenter);
        Pasos->setItem(fila, Marca, marca);
        QTableWidgetItem* paso = Celda(c.title());
        // Only a failed step with a message gets a tooltip; a passed step shows none on hover.
        if (!c.passed && !c.message.isEmpty()) paso->setToolTip(c.message);
        Pasos->setItem(fila, Paso, paso);
        // Points earned against the step's worth, e.g. "1 de 2".
        Pasos->setItem(fila, Puntos,
                       Celda(QStringLiteral("%1 de %2").arg(c.earned()).arg(c.points)));
        Pasos->setItem(fila, Esperado, Celda(c.expected));
        Pasos->setItem(fila, Obtenido, Celda(c.got));
        // Board time is held in seconds and shown in milliseconds with three decimals: 0.0015 s
        // becomes "1.500 ms".
        Pasos->setItem(fila, Tiempo,
                       Celda(QStringLiteral("%1 ms").arg(c.seconds * 1e3, 0, 'f', 3)));
    }
    // Resized only after every row is filled, so the widths fit this report's content.
    Pasos->resizeColumnToContents(Marca);
    Pasos->resizeColumnToContents(Paso);
    Pasos->resizeColumnToContents(Puntos);
    Pasos->resizeColumnToContents(Tiempo);

    Total->setText(QStringLiteral("%1 de %2 puntos").arg(nota.points).arg(nota.total));
    // The same grade as plain text, built by programReport from the scenario and grade.
    Texto->setPlainText(practicals::programReport(escenario, nota));
}

} // namespace vireo
