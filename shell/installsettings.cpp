// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "installsettings.h"

// SCAN_DIRECTORY, INITIAL_USER_NAME and INITIAL_PASSWORD are string literals
// given by the build.
namespace InstallSettings {

const char *scanLogPath()
{
    return SCAN_DIRECTORY "scanAppLog.log";
}

const char *credentialFilePath()
{
    return SCAN_DIRECTORY "auth";
}

const char *pidFilePath()
{
    return SCAN_DIRECTORY "tavroLogDaemon.pid";
}

const char *initialUserName()
{
    return INITIAL_USER_NAME;
}

const char *initialPassword()
{
    return INITIAL_PASSWORD;
}

} // namespace InstallSettings
