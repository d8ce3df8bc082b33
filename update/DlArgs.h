#pragma once

#include <QList>
#include <QString>

class QObject;

// One request argument: a query pair of a GET, a part of a POST's multipart body. With a
// FileName the part is a file upload whose Value is already base64 text.
struct TDlArg {
    QString Name;
    QString Value;
    QString FileName;

    // Name, or the generic item name when Name is empty.
    QString DisplayName() const;
};

// The arguments of a download, in the order they were added. The collection belongs to the
// download component (its Owner); assigning another collection copies the items only.
class TDlArgs {
public:
    explicit TDlArgs(QObject* owner = nullptr) : owner_(owner) {}
    TDlArgs(const TDlArgs& other) : owner_(nullptr), items_(other.items_) {}
    TDlArgs& operator=(const TDlArgs& other) {
        items_ = other.items_;
        return *this;
    }

    QObject* Owner() const { return owner_; }
    TDlArg& Add();
    TDlArg& Add(const QString& name, const QString& value, const QString& fileName = QString());
    int Count() const { return int(items_.size()); }
    TDlArg& Items(int index) { return items_[index]; }
    const TDlArg& Items(int index) const { return items_[index]; }
    void Clear() { items_.clear(); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    QObject* owner_;
    QList<TDlArg> items_;
};
