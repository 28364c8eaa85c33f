#include "domain/masterdata/UProduto.h"

#include "foundation/DovFirebird.h"

bool TProduto::PossuiGrade(int32_t idProduto) {
    return SelectValueParams("SELECT COUNT(*) FROM TEstProdutoGrade WHERE IdProdutoPrincipal = ?", {idProduto})
               .AsInteger() > 0;
}
