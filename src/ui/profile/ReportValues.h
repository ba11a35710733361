#pragma once

#include <QImage>
#include <QString>

#include <array>

// What the two reports print, as plain values taken from the profile window and the
// settings when the user asks for a report.
struct ReportValues {
    QString clinicName;      // Name of the settings row
    QString identityLine;    // examinee name, age, sex and unanswered count
    QString interpretation;  // the saved interpretation text, not the one being edited
    QString contactBlock;    // Mosch of the settings row, lines joined by CR LF
    QString address;         // Adresse of the settings row
    QImage profilePicture;   // the capture of the profile window; profile report only
    bool printLogo = false;  // the print-logo switch
    QString logoPath;        // the logo file, read only when printLogo is on
};

// The facet results the facet report prints, in facet order ("1-1" ... "9-3").
struct FacetReportValues {
    std::array<int, 36> raw{};
    std::array<QString, 36> baseRate;  // as stored; printed unchanged
    QString facetText;
    QString noteworthyText;
};
