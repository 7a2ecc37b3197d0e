#pragma once

#include "link/Protocolo.h"

#include <QString>

namespace vireo::ctl {

// The progress window as a bar on stderr, drawn only when stderr is a terminal.
class ProgressBar {
public:
    ProgressBar(QString text, int maximum);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // The notifications that the long transfers call.
    Progreso notifications();

private:
    void set(int position);

    QString text_;
    int maximum_;
    int position_ = 0;
    int drawn_ = -1; // the percentage on screen
    bool terminal_;
};

} // namespace vireo::ctl
