// Saves a form holding the chart control as Qt Designer saves one: the widget comes from the
// control's Designer plug-in, found where Designer finds it (designer/ below each path of
// QT_PLUGIN_PATH), and Qt's own form writer (QFormBuilder::save) writes it, with the class of the
// widget the plug-in made. Two things Designer's writer adds are done here as Designer does them:
// a plug-in's widget that is no container is written without its insides (they are the widget's
// own, not the form's), and each class of the form that a plug-in names is listed with the
// plug-in's header. A widget of another class than its plug-in names gets no entry, as in Designer.
//
//   save-form FORM.ui

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QWidget>
#include <QtDesigner/QFormBuilder>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <cstdio>

namespace {

class DesignerFormBuilder : public QFormBuilder {
protected:
    DomWidget* createDom(QWidget* widget, DomWidget* parent, bool recursive) override
    {
        for (QDesignerCustomWidgetInterface* plugin : customWidgets()) {
            if (!plugin->isContainer() && plugin->name() == QLatin1String(widget->metaObject()->className()))
                recursive = false;
        }
        return QFormBuilder::createDom(widget, parent, recursive);
    }
};

// The <customwidgets> entries Designer writes for the plug-ins' classes the form uses.
QString CustomWidgets(const QString& form, const QList<QDesignerCustomWidgetInterface*>& plugins)
{
    static const QRegularExpression widgetClass(QStringLiteral("<widget class=\"([^\"]+)\""));
    QString entries;
    for (QDesignerCustomWidgetInterface* plugin : plugins) {
        bool used = false;
        for (const QRegularExpressionMatch& match : widgetClass.globalMatch(form))
            used = used || match.captured(1) == plugin->name();
        if (used)
            entries +=
                QStringLiteral("  <customwidget>\n   <class>%1</class>\n   <extends>QWidget</extends>\n"
                               "   <header>%2</header>\n  </customwidget>\n")
                    .arg(plugin->name(), plugin->includeFile());
    }
    return entries.isEmpty() ? entries
                             : QStringLiteral(" <customwidgets>\n%1 </customwidgets>\n").arg(entries);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: save-form FORM.ui\n", stderr);
        return 2;
    }
    DesignerFormBuilder builder;
    // Where Designer looks for plug-ins, designer/ below each plug-in path, of QT_PLUGIN_PATH only:
    // Qt's own plug-ins are not this form's.
    QStringList paths;
    for (const QString& path :
         qEnvironmentVariable("QT_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        paths << path + QStringLiteral("/designer");
    builder.setPluginPath(paths);
    QDesignerCustomWidgetInterface* chart = nullptr;
    for (QDesignerCustomWidgetInterface* plugin : builder.customWidgets()) {
        if (plugin->name() == QLatin1String("TeskChartCtl"))
            chart = plugin;
    }
    if (!chart) {
        std::fprintf(stderr, "no Designer plug-in names TeskChartCtl in %s\n",
                     qPrintable(builder.pluginPaths().join(QLatin1Char(' '))));
        return 1;
    }
    // A form as a user makes one in Designer: the control from the widget box in a vertical layout.
    QWidget form;
    form.setObjectName(QStringLiteral("ChartForm"));
    auto* layout = new QVBoxLayout(&form);
    layout->setObjectName(QStringLiteral("layout"));
    QWidget* control = chart->createWidget(&form);
    if (!control) {
        std::fputs("the plug-in made no widget\n", stderr);
        return 1;
    }
    control->setObjectName(QStringLiteral("teskChartCtl"));
    layout->addWidget(control);

    QBuffer saved;
    saved.open(QIODevice::WriteOnly);
    builder.save(&saved, &form);
    QString text = QString::fromUtf8(saved.data());
    text.replace(QStringLiteral("</ui>"),
                 CustomWidgets(text, builder.customWidgets()) + QStringLiteral("</ui>"));
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
