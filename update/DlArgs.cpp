/*
 * Appends arguments and returns the new item to fill in; DisplayName gives unnamed items a generic
 * name.
 */
#include "update/DlArgs.h"

QString TDlArg::DisplayName() const {
    return Name.isEmpty() ? QStringLiteral("TDlArg") : Name;
}

TDlArg& TDlArgs::Add() {
    items_.append(TDlArg{});
    return items_.last();
}

TDlArg& TDlArgs::Add(const QString& name, const QString& value, const QString& fileName) {
    items_.append(TDlArg{name, value, fileName});
    return items_.last();
}
