#include "invoice/pagelayout.h"

namespace kvartix {

QList<int> rowGridColumnWidths(int w)
{
    const int rivi = w * 5 / 100;
    const int tenth = w * 10 / 100;
    const int twentieth = w * 5 / 100;
    return {rivi,      tenth, w - rivi - w * 70 / 100 - 50, twentieth, tenth, tenth,
            twentieth, tenth, tenth,                        tenth};
}

QList<int> totalsGridColumnWidths(int w)
{
    const int tenth = w * 10 / 100;
    return {w - w * 30 / 100 - 47, tenth, tenth, tenth, 135, 135};
}

QList<int> headerEditorWidths(int windowWidth)
{
    const int a = windowWidth - 20;
    return {a * 4 / 11, a * 3 / 11, a * 4 / 11};
}

int rowGridBasis(int windowWidth)
{
    return windowWidth - 12;
}

int totalsGridBasis(int windowWidth)
{
    return windowWidth - 9;
}

} // namespace kvartix
