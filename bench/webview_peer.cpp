// The start-up peer: the least a Qt WebEngine window costs. It shows one small page,
// so corvane's start-up time and memory can be read against the engine's own floor.
#include <QApplication>
#include <QWebEngineView>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWebEngineView view;
    view.setWindowTitle(QStringLiteral("Webview peer"));
    view.setHtml(QStringLiteral("<!doctype html><title>peer</title><h1>Webview peer</h1>"));
    view.resize(1200, 800);
    view.show();
    return app.exec();
}
