#pragma once
// Reads a scenario file (YAML, through yaml-cpp: it marks every node with its line and column).
// The whole file is checked before anything runs: an unknown key, a wrong type, a bad
// duration, an unknown pin or key is refused with "file:line:column: message", in Spanish.

#include "practicals/Scenario.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace vireo::practicals {

class ScenarioReader {
public:
    // The scenario in the file at `path`; none, with the reason in *error.
    static std::optional<Scenario> readFile(const QString& path, QString* error);
    // The scenario in `text`, named `fileName` in its messages.
    static std::optional<Scenario> read(const QByteArray& text, const QString& fileName,
                                        QString* error);
};

} // namespace vireo::practicals
