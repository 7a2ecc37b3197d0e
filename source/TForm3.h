#pragma once
// "Ruta Ensamblador(Mpasmwin)" (on Linux naming the configured assembler): the user picks the
// assembler's program file with a drive box, a directory list and a list of the directory's
// programs. Created once; its state carries over from one showing to the next.

#include <QDialog>
#include <QDir>

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace vireo {

class TForm3 : public QDialog {
    Q_OBJECT
public:
    // principal: the window disabled while the dialog is shown.
    explicit TForm3(QWidget& principal);

    QComboBox* DriveComboBox1 = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* EtikRuta = nullptr;
    QListWidget* DirectoryListBox1 = nullptr;
    QListWidget* FileListBox1 = nullptr;
    QFrame* Panel2 = nullptr;
    QPushButton* Button1 = nullptr; // "Aceptar"
    QPushButton* Button2 = nullptr; // "Cancelar"

    // Moves the directory list (and so the file list and the label); false when ruta names no
    // directory, the lists then staying where they were.
    bool CambiarDirectorio(const QString& ruta);
    QString Directorio() const { return directorio_.absolutePath(); }
    // Full path of the file selected in the file list; empty when none is.
    QString ProgramaElegido() const;
    // The caption names the assembler configured now.
    void NombrarEnsamblador(const QString& nombre);

signals:
    // Aceptar: the directory and the file name of the program picked.
    void EnsambladorElegido(const QString& directorio, const QString& nombre);

public slots:
    void FileListBox1Click();
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void RellenarListas();

    QWidget& principal_;
    QDir directorio_;
};

} // namespace vireo
