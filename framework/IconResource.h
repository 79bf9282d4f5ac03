#pragma once
// Icons of the resource table as Qt icons.

#include <QIcon>

// Every image of icon group resourceId (one per size); an empty icon when there is none.
QIcon IconFromResource(unsigned resourceId);
