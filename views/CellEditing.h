#pragma once
// Feeds the data grids' keys, focus changes, moves and clicks to the main window's cell-editing
// handlers. The grids never open Qt's own cell editor: a typed value is written straight into
// the cell, so each key is seen exactly once.

#include <QObject>

class QTableWidget;

namespace vireo {

class TForm1;

class FiltroEdicionCeldas : public QObject {
    Q_OBJECT
public:
    explicit FiltroEdicionCeldas(TForm1& principal);

    void vigilar(QTableWidget& rejilla);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    TForm1& principal_;
};

} // namespace vireo
