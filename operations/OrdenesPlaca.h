#pragma once
// The memory card commands and the two ways of starting the user program. Each first finishes
// a cell edit left pending, so that the board has the value the grid shows.

#include <QObject>

#include <functional>

class QWidget;

namespace vireo {

struct Contexto;

class OrdenesPlaca : public QObject {
    Q_OBJECT
public:
    // completarEdicion finishes the pending cell edit; ventanaDesde gives the run-from
    // dialog, which Ejecucindesde1Click shows.
    OrdenesPlaca(Contexto& contexto, std::function<void()> completarEdicion,
                 std::function<QWidget*()> ventanaDesde, QObject* padre = nullptr);

public slots:
    void TestCARD1Click();
    void CopiarPICTarjeta1Click();
    void LeerTarjPIC1Click();
    void Ejecucin2Click();
    void Ejecucindesde1Click();

private:
    Contexto& ctx;
    std::function<void()> completarEdicion_;
    std::function<QWidget*()> ventanaDesde_;
};

} // namespace vireo
