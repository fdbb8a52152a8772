#pragma once
// Flat art of the shipped templates: one colour scheme per category folder,
// display-size backgrounds and two sample pictures.
#include <vector>
#include <QColor>
#include <QImage>
#include <QString>

struct TemplateScheme {
    QString folder; // category folder under Templates
    QString word;   // file-name stem of its templates
    QColor base;    // background colour
    QColor accent;  // shapes and bands
};

const std::vector<TemplateScheme>& TemplateSchemes();

// A background of the given display size.
QImage DrawBackground(const TemplateScheme& scheme, int width, int height);
// A flat landscape scene (1280 x 720).
QImage DrawScenePicture(const TemplateScheme& scheme);
// A flat still life of shapes (960 x 800).
QImage DrawShapesPicture(const TemplateScheme& scheme);
