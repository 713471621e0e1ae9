#pragma once

#include <QUrl>

namespace corvane {

// Whether the main window may load `url`: only our own pages, plus the development server when one is given.
bool isAppNavigation(const QUrl &url, const QUrl &devServer);

// Links the system may open in its default handler: e-mail, telephone and web links.
bool isExternalLink(const QUrl &url);

} // namespace corvane
