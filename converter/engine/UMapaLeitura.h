#pragma once
// Readers' column maps: a reader declares once which source column fills
// which member of its record, with the conversion it needs, and the
// columns' positions are found once per data set, when an import is
// opened, instead of by name on every row.

#include "converter/engine/URotinaImportacao.h"

class TMemDataSet;

namespace UMapaLeitura {

// Finds, once for this data set, the positions of the columns the reader
// class (or its nearest ancestor with a map) declares; a required column
// the data set lacks raises, naming the reader and the column. A class
// without a map passes.
void Prepara(TClasseLeitor classeLeitor, const TMemDataSet& dataSet);

}  // namespace UMapaLeitura
