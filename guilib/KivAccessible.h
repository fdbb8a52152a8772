#pragma once
// What accessibility tools learn of the skinned controls: a skinned button
// is a button, check box or radio button named by its caption (or its
// tooltip when it has none), a check box is named by its label, and a tab
// strip is a list of tabs named by their titles.

// Registers the controls' accessible interfaces with Qt; once per process,
// from the controls' constructors.
void KivInstallAccessibility();
