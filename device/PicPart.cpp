/*
 * Holds the eight PIC16F87x parts in one constant table and answers questions about it. picPart
 * indexes the table by model, findPicPart matches a user's or assembler's name against each
 * entry's name past its first three characters, and programPartName and picPartNames build display
 * and usage text from the same entries.
 */
#include "device/PicPart.h"

namespace vireo::sim {

namespace {

// Rows sit in PicModel's order, so picPart can index by the enum's value; a reordered row would
// return the wrong part.
constexpr std::array<PicPart, 8> kParts{{
    {PicModel::F873, "PIC16F873", 4096, 192, 128, 28, false},
    {PicModel::F874, "PIC16F874", 4096, 192, 128, 40, false},
    {PicModel::F876, "PIC16F876", 8192, 368, 256, 28, false},
    {PicModel::F877, "PIC16F877", 8192, 368, 256, 40, false},
    {PicModel::F873A, "PIC16F873A", 4096, 192, 128, 28, true},
    {PicModel::F874A, "PIC16F874A", 4096, 192, 128, 40, true},
    {PicModel::F876A, "PIC16F876A", 8192, 368, 256, 28, true},
    {PicModel::F877A, "PIC16F877A", 8192, 368, 256, 40, true},
}};

} // namespace

const std::array<PicPart, 8>& picParts() {
    return kParts;
}

const PicPart& picPart(PicModel model) {
    return kParts[std::size_t(model)];
}

std::optional<PicModel> findPicPart(QStringView name) {
    // " p16f877a" becomes "P16F877A", loses its P, and compares equal to "16F877A", the table name
    // after its "PIC".
    QString n = name.trimmed().toString().toUpper();
    if (n.startsWith(QLatin1String("PIC")))
        n.remove(0, 3);
    else if (n.startsWith(QLatin1Char('P')))
        n.remove(0, 1);
    for (const PicPart& p : kParts)
        if (QLatin1String(p.name + 3) == n) return p.model;
    return std::nullopt;
}

QString programPartName(const QString& processor) {
    if (processor.isEmpty()) return {};
    if (const std::optional<PicModel> model = findPicPart(processor))
        return picPart(*model).displayName();
    // A part of another family, as its data sheet names it.
    QString name = processor.toUpper();
    if (name.startsWith(QLatin1String("PIC"))) return name;
    if (name.startsWith(QLatin1Char('P'))) name.remove(0, 1);
    return QStringLiteral("PIC") + name;
}

QStringList picPartNames() {
    QStringList names;
    for (const PicPart& p : kParts)
        names.append(QLatin1String(p.name + 3));
    return names;
}

} // namespace vireo::sim
