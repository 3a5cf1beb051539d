// The main of every test executable: an offscreen Qt application, the C numeric locale that the
// program keeps, and every library's registration, as the program's start-up does it.

#include "conditions/Register.h"
#include "graph/Register.h"
#include "materials/Register.h"
#include "model/Register.h"
#include "model/base/Register.h"
#include "settings/Register.h"

#include <QApplication>
#include <clocale>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    RegisterModelBase();
    RegisterGraph();
    RegisterSettings();
    RegisterMaterials();
    RegisterConditions();
    RegisterModel();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
