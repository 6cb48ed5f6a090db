class misnamed.Other {
}
