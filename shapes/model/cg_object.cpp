/*
 * The base serialization reads and writes nothing, leaving every field to derived classes.
 */
#include "shapes/model/cg_object.h"

void CGObject::Serialize(CArchive&, int) {}
