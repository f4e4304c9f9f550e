// The body of the test mains of the folders whose tests need widgets: a widget application on the
// offscreen platform (unless QT_QPA_PLATFORM names another), optionally the program's German
// number and date format as the process's default, then every test. A test binary gets it by
// linking widget_test_main or german_widget_test_main.
#pragma once

enum class TestLocale { System, German };

// Answers the exit code of the test run.
int RunWidgetTests(int argc, char** argv, TestLocale locale);
