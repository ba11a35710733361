#pragma once

// The waits of the windows, in milliseconds; tests shorten them.
struct Intervals {
    int updateCheck = 10000;      // after each load of the main window
    int notice = 1000;            // self-closing notice
    int registerFill = 2000;      // code and date after New in the register
    int answerSheetLoad = 3000;   // keyboard answer sheet after a pick
    int scoringRun = 3000;        // results window after a pick
    int capture = 1000;           // before the profile report and the word-processor export
    int tick = 1000;              // repeating clocks of the backup and download windows
    int networkTimeout = 30000;   // a transfer from the update host that stays silent this long fails
    int noticeDisplay = 20000;    // the update notice stays up this long once it has risen
    int noticeSlide = 256;        // and takes this long to rise or sink
};
