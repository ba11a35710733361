/*
 * Compares the running program's version with the number that the host's version file begins with.
 * Both are in compact form, with the major and minor digits joined. titleLine spells the same pair
 * with a dot between them.
 */
#include "UpdateVersion.h"

#include "AppInfo.h"
#include "NumberText.h"

namespace UpdateVersion {

double compact(int major, int minor)
{
    // Joined as digit strings, not as places: 2.10 must read 210.
    return NumberText::value(QString::number(major) + QString::number(minor));
}

double local()
{
    return compact(AppInfo::kVersionMajor, AppInfo::kVersionMinor);
}

double published(QStringView versionFileText)
{
    return NumberText::value(versionFileText);
}

bool isNewer(QStringView versionFileText, double localVersion)
{
    // The test is strict, so an equal number is not newer, and neither is a file text that reads
    // 0.
    return published(versionFileText) > localVersion;
}

QString titleLine()
{
    return AppInfo::kTitle + QLatin1Char(' ') + QString::number(AppInfo::kVersionMajor) + QLatin1Char('.') +
           QString::number(AppInfo::kVersionMinor);
}

}  // namespace UpdateVersion
