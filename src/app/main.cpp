#include "app/application.h"
#include "app/folders.h"
#include "app/programcommands.h"
#include "app/tformmain.h"
#include "storage/atomicfile.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // A save past `ulimit -f` then fails with a message instead of ending the program.
    kvartix::reportFileSizeLimitAsError();
    kvartix::FontConfigurationReader fonts;
    QApplication app(argc, argv);
    kvartix::prepareApplication(app);
    fonts.wait();

    kvartix::TformMain window(kvartix::SystemFolders::fromSystem(),
                              kvartix::programDocumentsFolder(QApplication::applicationDirPath()));
    window.show();
    window.scheduleStart();
    return app.exec();
}
