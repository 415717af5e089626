#include <QApplication>

#include "Unit1.h"
#include "console_icon.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setWindowIcon(console_icon());
    // Closing the window during a request ends the loop at once; the form's
    // end stops the request and waits the moment its worker needs to end.
    TForm1 form;
    form.show();
    return application.exec();
}
