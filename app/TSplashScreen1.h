#pragma once
#include <QWidget>
namespace vireo {
// Placeholder: replaced by the application shell.
class TSplashScreen1 : public QWidget {
    Q_OBJECT
};
} // namespace vireo
