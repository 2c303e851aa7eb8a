#pragma once

#include <QString>

class CDialog;
class QLineEdit;

// One pass of data exchange between a dialog's members and its fields,
// either into the fields or back out of them with validation. The first
// field that fails validation is reported to the player and ends the pass:
// later exchanges of the same pass do nothing.
class DataExchange {
public:
    enum class Direction { ToControls, FromControls };

    DataExchange(CDialog& dialog, Direction direction);

    Direction direction() const { return direction_; }
    bool failed() const { return failed_; }

    // The field's whole text, unchanged.
    void exchangeText(int controlId, QString& value);

    // Signed decimal into the field; back out only when the field holds an
    // integer, otherwise "Please enter an integer." and the field is
    // focused with its text selected.
    void exchangeInteger(int controlId, int& value);

private:
    QLineEdit* field(int controlId) const;
    void rejectField(QLineEdit& field);

    CDialog& dialog_;
    Direction direction_;
    bool failed_ = false;
};
