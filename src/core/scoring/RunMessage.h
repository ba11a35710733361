#pragma once

#include <QString>

// One message a scoring run shows, in the order the run produces them. The results window
// shows a notice as the self-closing notice and the others as message boxes.
struct RunMessage {
    enum class Kind {
        Notice,   // self-closing notice, titled "پيام"
        Warning,  // message box, exclamation icon, OK, titled with the examinee's full name
        Error,    // message box, critical icon, OK, titled "خطا": the run could not finish
    };
    enum class Icon { None, Exclamation, Critical };

    Kind kind = Kind::Notice;
    Icon icon = Icon::None;
    QString title;
    QString text;

    bool operator==(const RunMessage&) const = default;
};
