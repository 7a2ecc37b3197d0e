#include "source/TForm3.h"

#include "base/Configuracion.h"
#include "source/TextosEnsamblador.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vireo {

namespace {

constexpr int kRutaItem = Qt::UserRole;

} // namespace

TForm3::TForm3(QWidget& principal) : principal_(principal), directorio_(QDir::current()) {
    setObjectName(QStringLiteral("Form3"));
    NombrarEnsamblador(Configuracion().NombreEnsamblador);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    for (const QFileInfo& unidad : QDir::drives())
        DriveComboBox1->addItem(QDir::toNativeSeparators(unidad.absoluteFilePath()));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    EtikRuta = new QLabel(Panel1);
    EtikRuta->setObjectName(QStringLiteral("EtikRuta"));
    EtikRuta->setWordWrap(true);
    (new QVBoxLayout(Panel1))->addWidget(EtikRuta);

    DirectoryListBox1 = new QListWidget(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setFixedSize(217, 217);
    EtikRuta->setBuddy(DirectoryListBox1);

    FileListBox1 = new QListWidget(this);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    FileListBox1->setFixedSize(145, 217);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Button1 = new QPushButton(QStringLiteral("Aceptar"), Panel2);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setEnabled(false);
    Button2 = new QPushButton(QStringLiteral("Cancelar"), Panel2);
    Button2->setObjectName(QStringLiteral("Button2"));
    auto* botones = new QHBoxLayout(Panel2);
    botones->addStretch();
    botones->addWidget(Button1);
    botones->addWidget(Button2);

    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(DriveComboBox1);
    izquierda->addWidget(Panel1);
    izquierda->addWidget(DirectoryListBox1);
    auto* listas = new QHBoxLayout;
    listas->addLayout(izquierda);
    listas->addWidget(FileListBox1, 0, Qt::AlignBottom);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(listas);
    todo->addWidget(Panel2);
    todo->setSizeConstraint(QLayout::SetFixedSize);

    connect(DriveComboBox1, &QComboBox::activated, this,
            [this](int indice) { CambiarDirectorio(DriveComboBox1->itemText(indice)); });
    connect(DirectoryListBox1, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { CambiarDirectorio(item->data(kRutaItem).toString()); });
    connect(FileListBox1, &QListWidget::itemClicked, this, &TForm3::FileListBox1Click);
    connect(FileListBox1, &QListWidget::itemSelectionChanged, this, [this] {
        if (!FileListBox1->selectedItems().isEmpty()) FileListBox1Click();
    });
    connect(FileListBox1, &QListWidget::itemDoubleClicked, this, &TForm3::Button1Click);
    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm3::Button2Click);

    RellenarListas();
}

bool TForm3::CambiarDirectorio(const QString& ruta) {
    const QFileInfo info(ruta);
    if (ruta.isEmpty() || !info.isDir() || !info.isReadable()) return false;
    directorio_.setPath(info.absoluteFilePath());
    directorio_.makeAbsolute();
    RellenarListas();
    return true;
}

void TForm3::RellenarListas() {
    const QString actual = QDir::cleanPath(directorio_.absolutePath());
    EtikRuta->setText(QDir::toNativeSeparators(actual));

    // The directory list shows the path from the root down, then the folders inside it.
    DirectoryListBox1->clear();
    QStringList ancestros;
    for (QDir d(actual);;) {
        ancestros.prepend(d.absolutePath());
        if (!d.cdUp()) break;
    }
    int nivel = 0;
    for (const QString& ruta : ancestros) {
        const QString nombre =
            QDir(ruta).isRoot() ? QDir::toNativeSeparators(ruta) : QFileInfo(ruta).fileName();
        auto* item =
            new QListWidgetItem(QString(nivel * 2, QLatin1Char(' ')) + nombre, DirectoryListBox1);
        item->setData(kRutaItem, ruta);
        ++nivel;
    }
    DirectoryListBox1->setCurrentRow(DirectoryListBox1->count() - 1);
    const QDir aqui(actual);
    for (const QFileInfo& sub : aqui.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        auto* item = new QListWidgetItem(QString(nivel * 2, QLatin1Char(' ')) + sub.fileName(),
                                         DirectoryListBox1);
        item->setData(kRutaItem, sub.absoluteFilePath());
    }

    FileListBox1->clear();
#ifdef Q_OS_WIN
    const QStringList programas =
        aqui.entryList({QStringLiteral("*.exe")}, QDir::Files, QDir::Name);
#else
    // No extension marks a program here: the list shows the files that can be run.
    const QStringList programas = aqui.entryList(QDir::Files | QDir::Executable, QDir::Name);
#endif
    FileListBox1->addItems(programas);
}

QString TForm3::ProgramaElegido() const {
    const QList<QListWidgetItem*> elegidos = FileListBox1->selectedItems();
    return elegidos.isEmpty()
               ? QString()
               : QDir::toNativeSeparators(directorio_.absoluteFilePath(elegidos.first()->text()));
}

void TForm3::NombrarEnsamblador(const QString& nombre) {
    setWindowTitle(TituloRutaEnsamblador(nombre));
}

void TForm3::FileListBox1Click() {
    EtikRuta->setText(ProgramaElegido());
    Button1->setEnabled(true);
}

void TForm3::Button1Click() {
    emit EnsambladorElegido(QDir::toNativeSeparators(directorio_.absolutePath()),
                            ExtraerNombre(ProgramaElegido()));
    accept();
}

void TForm3::Button2Click() {
    reject();
}

void TForm3::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    principal_.setEnabled(false);
    DirectoryListBox1->setFocus();
}

void TForm3::hideEvent(QHideEvent* event) {
    principal_.setEnabled(true);
    QDialog::hideEvent(event);
}

} // namespace vireo
