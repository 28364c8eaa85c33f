#include "domain/purchasing/UOperacaoNotaEntrada.h"

#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/Exception.h"
#include "platform/SqlExpr.h"
#include "platform/Variant.h"

#include <utility>

namespace {

std::string nomeUsuarioAtual() { return UsuarioAtual != nullptr ? UsuarioAtual->Nome : std::string(); }

// A yes/no column: only a stored "S" reads as true.
template <class T>
TColumn<T> ColSN(std::string name, bool T::*member) {
    TColumn<T> c = Col(std::move(name), member);
    c.Set = [member](void* o, const Variant& v) { static_cast<T*>(o)->*member = VarToStr(v) == "S"; };
    return c;
}

bool mesmaChave(const TTributacaoEntrada& regra, uint8_t grupoTipo, uint8_t tipoICMS, bool interestadual) {
    return regra.IdGrupoTipo == grupoTipo && regra.TipoICMS == tipoICMS && regra.Interestadual == interestadual;
}

}  // namespace

// ---------------------------------------------------------------------------
// TTributacaoEntrada

const TRecordSchema<TTributacaoEntrada>& TTributacaoEntrada::Schema() {
    using T = TTributacaoEntrada;
    static const TRecordSchema<T> schema{
        "TNFNOperacaoTributacao",
        {Col("IdOperacao", &T::IdOperacao), Col("IdGrupoTipo", &T::IdGrupoTipo), Col("TipoICMS", &T::TipoICMS),
         ColSN("Interestadual", &T::Interestadual), Col("SituacaoTributaria", &T::SituacaoTributaria),
         Col("CFOP", &T::CFOP)},
        {.Form = TWriteForm::Insert}};
    return schema;
}

// ---------------------------------------------------------------------------
// TTributacoesEntrada

TTributacoesEntrada::TTributacoesEntrada(TNaturezaOperacaoEnt* owner) : FOwner(owner) {}

TTributacoesEntrada::~TTributacoesEntrada() = default;

void TTributacoesEntrada::Limpa() {
    FArmazenadas.clear();
    FMatriz.clear();
}

void TTributacoesEntrada::Carrega(int32_t idOperacao) {
    if (!FMatriz.empty()) {
        return;
    }
    FArmazenadas.clear();
    IQueryPtr query = NewQuery(FOwner != nullptr ? FOwner->Connection() : nullptr);
    query->SQL().SetText("SELECT * FROM TNFNOperacaoTributacao WHERE IdOperacao=:IdOperacao");
    query->ParamByName("IdOperacao").SetAsInteger(idOperacao);
    if (OpenQuery(query)) {
        const TTableSchema& schema = TTributacaoEntrada::Schema();
        for (; !query->Eof(); query->Next()) {
            auto regra = std::make_unique<TTributacaoEntrada>();
            DovTableRecord::LoadColumns(schema, query->DataSet(), regra.get());
            FArmazenadas.push_back(std::move(regra));
        }
    }
    MontaMatriz();
}

void TTributacoesEntrada::MontaMatriz() {
    FMatriz.clear();
    FMatriz.reserve(EntradasMatriz);
    for (uint8_t grupoTipo = 1; grupoTipo <= GrupoTipoMaximo; ++grupoTipo) {
        for (uint8_t tipoICMS = 0; tipoICMS <= TipoICMSMaximo; ++tipoICMS) {
            for (bool interestadual : {false, true}) {
                auto entrada = std::make_unique<TTributacaoEntrada>();
                entrada->IdGrupoTipo = grupoTipo;
                entrada->TipoICMS = tipoICMS;
                entrada->Interestadual = interestadual;
                for (const auto& regra : FArmazenadas) {
                    if (mesmaChave(*regra, grupoTipo, tipoICMS, interestadual)) {
                        entrada->SituacaoTributaria = regra->SituacaoTributaria;
                        entrada->CFOP = regra->CFOP;
                        break;
                    }
                }
                FMatriz.push_back(std::move(entrada));
            }
        }
    }
}

TTributacaoEntrada* TTributacoesEntrada::Localiza(uint8_t idGrupoTipo, uint8_t tipoICMS, bool interestadual) {
    if (idGrupoTipo == 0 || idGrupoTipo > GrupoTipoMaximo || tipoICMS > TipoICMSMaximo) {
        return nullptr;
    }
    for (const auto& entrada : FMatriz) {
        if (mesmaChave(*entrada, idGrupoTipo, tipoICMS, interestadual)) {
            return entrada.get();
        }
    }
    return nullptr;
}

void TTributacoesEntrada::Grava() {
    if (FOwner == nullptr) {
        throw Exception("Tributações de entrada sem operação.");
    }
    const int32_t idOperacao = FOwner->IdOperacao;
    TQueryBuilder& builder = FOwner->Builder();
    builder.DeleteFmt("TNFNOperacaoTributacao", "IdOperacao=%d", {Variant(idOperacao)});
    const TTableSchema& schema = TTributacaoEntrada::Schema();
    for (const auto& entrada : FMatriz) {
        entrada->IdOperacao = idOperacao;
        DovTableRecord::Write(builder, schema, qkInsert, entrada.get());
    }
}

void TTributacoesEntrada::AdicionaCopias(const TTributacoesEntrada& source) {
    for (const auto& regra : source.FArmazenadas) {
        FArmazenadas.push_back(std::make_unique<TTributacaoEntrada>(*regra));
    }
    for (const auto& entrada : source.FMatriz) {
        FMatriz.push_back(std::make_unique<TTributacaoEntrada>(*entrada));
    }
}

// ---------------------------------------------------------------------------
// TNaturezaOperacaoEnt

const TRecordSchema<TNaturezaOperacaoEnt>& TNaturezaOperacaoEnt::Schema() {
    using T = TNaturezaOperacaoEnt;
    static const TRecordSchema<T> schema{
        "TNFNOperacao",
        {Col("IdOperacao", &T::IdOperacao, Key), Col("Descricao", &T::Descricao),
         ColSN("MovimentaEstoque", &T::MovimentaEstoque),
         ColSN("MovimentaEstoqueContabil", &T::MovimentaEstoqueContabil),
         ColSN("AtualizaCusto", &T::AtualizaCusto), ColSN("AtualizaEstatistica", &T::AtualizaEstatistica),
         ColSN("AjustarPisCofinsPeloGrupo", &T::AjustarPisCofinsPeloGrupo),
         ColFn<T>("Usuario", [](T&) { return nomeUsuarioAtual(); }, uint32_t(InsertOnly))},
        // The operation is written whatever its validation says.
        {.Validation = TValidation::Ignore}};
    return schema;
}

TNaturezaOperacaoEnt::~TNaturezaOperacaoEnt() = default;

void TNaturezaOperacaoEnt::Initialize() {
    inherited::Initialize();
    FTributacoes = std::make_unique<TTributacoesEntrada>(this);
}

void TNaturezaOperacaoEnt::Limpa() {
    IdOperacao = 0;
    Descricao.clear();
    MovimentaEstoqueContabil = false;
    AtualizaCusto = false;
    AtualizaEstatistica = false;
    FTributacoes->Limpa();
}

void TNaturezaOperacaoEnt::Load(int id) {
    if (id == IdOperacao) {
        return;
    }
    Limpa();
    if (id <= 0) {
        return;
    }
    bool achou = LoadByKey({Variant(id)});
    ReleaseQuery();
    if (!achou) {
        throw Exception("Operação de entrada não encontrada !!!");
    }
    IdOperacao = id;
    State = rsEditing;
}

TTributacoesEntrada& TNaturezaOperacaoEnt::GetTributacoes() {
    FTributacoes->Carrega(IdOperacao);
    return *FTributacoes;
}

void TNaturezaOperacaoEnt::AssignNewKey() { IdOperacao = NextId(GetTableName(), "IdOperacao", 0); }

bool TNaturezaOperacaoEnt::Save() {
    const TRecordState estado = State;
    bool valido = DovKeys::ComNovaChave(estado == rsInserting, [this] { return inherited::Save(); });
    if (estado == rsInserting || estado == rsEditing) {
        GetTributacoes().Grava();
    }
    return valido;
}

void TNaturezaOperacaoEnt::AssignTo(TActiveRecord& dest) const {
    auto* destino = dynamic_cast<TNaturezaOperacaoEnt*>(&dest);
    if (destino == nullptr) {
        inherited::AssignTo(dest);
        return;
    }
    destino->IdOperacao = IdOperacao;
    destino->Descricao = Descricao;
    destino->MovimentaEstoque = MovimentaEstoque;
    destino->MovimentaEstoqueContabil = MovimentaEstoqueContabil;
    destino->AtualizaCusto = AtualizaCusto;
    destino->AtualizaEstatistica = AtualizaEstatistica;
    destino->AjustarPisCofinsPeloGrupo = AjustarPisCofinsPeloGrupo;
    // The destination answers from this operation's rules, not from rules
    // it held before.
    destino->FTributacoes->Limpa();
    destino->FTributacoes->AdicionaCopias(*FTributacoes);
    destino->FTributacoes->SetOwner(destino);
}
