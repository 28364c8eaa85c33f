/*
 * Keeps purchase requests in TEstSolicitacao, from creation through editing to cancelling,
 * deleting or linking to an order. State decides what Save writes: a load and a finished insert
 * both leave it at rsEditing, so the next save updates the row. Insert and update share their
 * columns through gravaCampos, while VinculaPedido writes its own update at once, without Save.
 */
#include "domain/orders/USolicitacaoCompra.h"

#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UParametros.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

namespace {

}  // namespace

std::string StatusSolicitacaoParaTexto(int status) {
    switch (status) {
        case 0:
            return "A";
        case 1:
            return "P";
        case 4:
            return "C";
        case 5:
            return "B";
        // Numbers between the mapped ones end here too: 2 and 3 give an empty text just as 9 does.
        default:
            return {};
    }
}

// Sets these three fields and no others; ids, texts and the service day keep what they hold.
void TSolicitacaoCompra::Initialize() {
    Empresa = CodigoEmpresaAtual();
    Status = "A";
    Quantidade = 1;
}

void TSolicitacaoCompra::AssignTo(TActiveRecord& dest) const {
    auto* outra = dynamic_cast<TSolicitacaoCompra*>(&dest);
    if (outra == nullptr) {
        TActiveRecord::AssignTo(dest);
        return;
    }
    outra->Empresa = Empresa;
    outra->IdSolicitacao = IdSolicitacao;
    outra->IdVendedor = IdVendedor;
    outra->IdProduto = IdProduto;
    outra->Quantidade = Quantidade;
    outra->DataAtendimento = DataAtendimento;
    outra->IdPedido = IdPedido;
    outra->Descricao = Descricao;
    outra->Observacao = Observacao;
    outra->Status = Status;
    // The id and the state travel together, so a copy of a loaded request updates the same row
    // when saved instead of inserting a second one.
    outra->State = State;
}

TPrimaryKey TSolicitacaoCompra::GetPrimaryKey() const {
    return MakePrimaryKey({"Empresa", Empresa, "IdSolicitacao", IdSolicitacao});
}

void TSolicitacaoCompra::Load(int idSolicitacao) {
    // Asking for the id already held does not read the row again, so unsaved changes in memory
    // survive.
    if (idSolicitacao == 0 || idSolicitacao == IdSolicitacao) {
        return;
    }
    const int32_t empresa = CodigoEmpresaAtual();
    IQueryPtr q = NewQuery(Connection());
    q->SQL().SetText("SELECT * FROM TEstSolicitacao WHERE IdSolicitacao = :IdSolicitacao AND Empresa = :Empresa");
    q->ParamByName("IdSolicitacao").SetAsInteger(idSolicitacao);
    q->ParamByName("Empresa").SetAsInteger(empresa);
    q->Open();
    if (q->Eof()) {
        throw ERecordNotFound(SysUtils::Format("Solicitação %d não encontrado !!!", {idSolicitacao}));
    }
    // Set after the Eof test, so a failed load leaves the object as it was, and set here because
    // LoadFromDataSet does not read the company.
    Empresa = empresa;
    LoadFromDataSet(q->DataSet());
}

// Empresa is left alone: a caller that brings its own data set must see to it, since Save keys its
// update and delete by it.
void TSolicitacaoCompra::LoadFromDataSet(TMemDataSet& dataSet) {
    IdSolicitacao = dataSet.FieldByName("IdSolicitacao").AsInteger();
    IdVendedor = dataSet.FieldByName("IdVendedor").AsInteger();
    IdProduto = dataSet.FieldByName("IdProduto").AsInteger();
    IdPedido = dataSet.FieldByName("IdPedido").AsInteger();
    Quantidade = dataSet.FieldByName("Quantidade").AsFloat();
    // Read back too: a loaded request saved again keeps the day it was
    // served.
    DataAtendimento = dataSet.FieldByName("DataAtendimento").IsNull()
                          ? TDateTime()
                          : dataSet.FieldByName("DataAtendimento").AsDateTime();
    Descricao = dataSet.FieldByName("Descricao").AsString();
    Observacao = dataSet.FieldByName("Observacao").AsString();
    Status = dataSet.FieldByName("Status").AsString();
    State = rsEditing;
    MarkLoaded();
}

// A column added here reaches both insert and update. The id is left out because the insert adds
// it itself and the update uses it as a condition.
void TSolicitacaoCompra::gravaCampos(TQueryBuilder& b) {
    b.AddField("Empresa", Empresa);
    b.AddField("IdVendedor", IdVendedor);
    b.AddField("IdProduto", IdProduto);
    b.AddField("Quantidade", Quantidade);
    // Day 0 means not served and is stored as NULL, which LoadFromDataSet turns back into an empty
    // date.
    b.AddField("DataAtendimento", double(DataAtendimento) != 0 ? Variant(DataAtendimento) : Variant::Null());
    b.AddField("IdPedido", IdPedido);
    b.AddField("Descricao", Descricao);
    b.AddField("Observacao", Observacao);
    b.AddField("Status", Status);
}

bool TSolicitacaoCompra::Save() {
    const bool valido = TActiveRecord::Save();
    TQueryBuilder& b = Builder();
    // The request's own company keys every write: the same id may belong to
    // another company's request.
    switch (State) {
        case rsInserting:
            // The id is drawn and the statement started inside the lambda, so a second run after a
            // collision builds a fresh insert with a fresh id.
            DovKeys::ComNovaChave([&] {
                IdSolicitacao = NextId("TEstSolicitacao", "IdSolicitacao", 0);
                b.Start(qkInsert, "TEstSolicitacao");
                b.AddField("IdSolicitacao", IdSolicitacao);
                gravaCampos(b);
                b.Execute();
            });
            // From here on the row exists; without this a second Save would insert the request
            // again.
            State = rsEditing;
            break;
        case rsEditing:
            b.Start(qkUpdate, "TEstSolicitacao");
            gravaCampos(b);
            b.AddWhere("Empresa", Empresa);
            b.AddWhere("IdSolicitacao", IdSolicitacao);
            b.Execute();
            break;
        case rsDeleting:
            if (IdSolicitacao == 0) {
                break;
            }
            if (Parametro(TParametroEnum::EstSolicitacaoCompraAutomatica).AsBoolean()) {
                // Cancelling writes the status alone; other changes held in memory are not stored.
                Status = "C";
                b.Start(qkUpdate, "TEstSolicitacao");
                b.AddField("Status", Status);
            } else {
                b.Start(qkDelete, "TEstSolicitacao");
            }
            // Completes whichever statement was started above, the cancelling update or the
            // delete.
            b.AddWhere("Empresa", Empresa);
            b.AddWhere("IdSolicitacao", IdSolicitacao);
            b.Execute();
            break;
        default:
            break;
    }
    ReleaseQuery();
    return valido;
}

// Needs a loaded request, because the id and product in memory select the row. A row whose product
// differs from the one held is not touched, and other unsaved fields stay unsaved.
void TSolicitacaoCompra::VinculaPedido(int32_t idPedido) {
    IdPedido = idPedido;
    Status = "B";
    TQueryBuilder& b = Builder();
    b.Start(qkUpdate, "TEstSolicitacao");
    b.AddField("Status", Status);
    b.AddField("IdPedido", IdPedido);
    b.AddWhere("Empresa", CodigoEmpresaAtual());
    b.AddWhere("IdSolicitacao", IdSolicitacao);
    b.AddWhere("IdProduto", IdProduto);
    b.Execute();
}
