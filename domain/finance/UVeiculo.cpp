/*
 * Keeps a vehicle's row and its purchase, sale and insurance rows in step with the database, looks
 * up its model and maker, and formats plates and years as text. The static schemas map fields to
 * columns, and loads and writes go through them. Related records are made on first use: model and
 * maker are reloaded when the id they hold differs from the one asked for, while the three details
 * are read once and then kept. TVeiculo::Save writes the vehicle first, then passes its id and
 * state to the details, and rewrites the optional extras last.
 */
#include "domain/finance/UVeiculo.h"

#include "domain/finance/UCentroCusto.h"
#include "domain/finance/UVeiculoCompra.h"
#include "domain/finance/UVeiculoVenda.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/SysUtils.h"

#include <cmath>

namespace UVeiculo {

std::string FormataPlaca(std::string_view placa) {
    std::string aparada = SysUtils::Trim(placa);
    if (aparada.empty()) {
        return aparada;
    }
    // The size test is needed because substr throws when it starts past the end: "AB" gives "AB-".
    // Characters after the seventh are dropped, so "ABC1D234" gives "ABC-1D23".
    return aparada.substr(0, 3) + "-" + (aparada.size() > 3 ? aparada.substr(3, 4) : std::string());
}

std::string FormataAnos(int anoModelo, int anoFabricacao) {
    if (anoModelo > 0 && anoFabricacao > 0) {
        return std::to_string(anoModelo) + "/" + std::to_string(anoFabricacao);
    }
    if (anoModelo > 0) {
        return "Modelo " + std::to_string(anoModelo);
    }
    if (anoFabricacao > 0) {
        return "Fabricacao " + std::to_string(anoFabricacao);
    }
    return {};
}

// Scales, rounds and scales back: 12.34567 becomes 123456.7, then 123457, then 12.3457. In the
// default rounding mode an exact tie goes to the even neighbour.
double ComoMoeda(double valor) { return std::nearbyint(valor * 10000.0) / 10000.0; }

// The record's State picks the statement, so a caller must set it beforehand. objeto must point to
// the very type the schema was built for: it travels as void*, and the compiler cannot check the
// match.
void GravaDado(TActiveRecord& registro, const TTableSchema& schema, void* objeto) {
    DovTableRecord::Write(registro.Builder(), schema, registro.State == rsInserting ? qkInsert : qkUpdateOrInsert,
                          objeto);
    registro.ReleaseQuery();
}

}  // namespace UVeiculo

namespace {

// Called from inside the column functions, so the user is asked for each time a column value is
// taken, although each schema is built only once.
int idUsuario() { return UCentroCusto::IdUsuarioAtual(); }

}  // namespace

// ---------------------------------------------------------------------------
// TVeiculoSeguro

const TRecordSchema<TVeiculoSeguro>& TVeiculoSeguro::Schema() {
    static const TRecordSchema<TVeiculoSeguro> schema{
        "TCCUVEICULO_SEGURO",
        {
            Col("IdPatrimonio", &TVeiculoSeguro::IdPatrimonio, Key),
            Col("IdSeguradora", &TVeiculoSeguro::IdSeguradora),
            Col("Valor_Seguro", &TVeiculoSeguro::Valor_Seguro, Same, UVeiculo::ComoMoeda),
            Col("Valor_Cobertura", &TVeiculoSeguro::Valor_Cobertura, Same, UVeiculo::ComoMoeda),
            Col("Vcto", &TVeiculoSeguro::Vcto),
            Col("Avisa_Vcto", &TVeiculoSeguro::Avisa_Vcto),
            Col("Dias_Ant", &TVeiculoSeguro::Dias_Ant),
            Col("Observacao", &TVeiculoSeguro::Observacao),
        },
        TWriteOptions{.Form = TWriteForm::UpdateOrInsert, .Matching = "IdPatrimonio"}};
    return schema;
}

// ---------------------------------------------------------------------------
// TVeiculoMontadora

const TRecordSchema<TVeiculoMontadora>& TVeiculoMontadora::Schema() {
    static const TRecordSchema<TVeiculoMontadora> schema{
        "TGerVeiculoMontadora",
        {
            Col("IdMontadora", &TVeiculoMontadora::IdMontadora, Key),
            Col("Descricao", &TVeiculoMontadora::Descricao),
            ColFn<TVeiculoMontadora>("IdUsuario", [](TVeiculoMontadora&) { return idUsuario(); }, uint32_t{InsertOnly}),
        }};
    return schema;
}

void TVeiculoMontadora::Load(int id) {
    // A blank maker holds id 0, so Load(0) returns here without a query and without the not-found
    // error.
    if (id == IdMontadora) {
        return;
    }
    bool achou = LoadByKey({id});
    // Released before the result is tested, so that the throw below does not leave the query held.
    ReleaseQuery();
    if (!achou) {
        throw ERecordNotFound(SysUtils::Format("Montadora %d não foi encontrada !!!", {id}));
    }
}

void TVeiculoMontadora::AssignNewKey() { IdMontadora = NextId("TGerVeiculoMontadora", "IdMontadora", 0); }

bool TVeiculoMontadora::Save() {
    bool valido = DovKeys::ComNovaChave(State == rsInserting, [this] { return inherited::Save(); });
    ReleaseQuery();
    // Once inserted, the object counts as an existing row, so a second Save updates it instead of
    // drawing another id. When the insert throws, this is not reached and the state stays
    // rsInserting.
    if (State == rsInserting) {
        State = rsEditing;
    }
    return valido;
}

// ---------------------------------------------------------------------------
// TVeiculoModelo

TVeiculoModelo::~TVeiculoModelo() = default;

const TRecordSchema<TVeiculoModelo>& TVeiculoModelo::Schema() {
    static const TRecordSchema<TVeiculoModelo> schema{
        "TGerVeiculoModelo",
        {
            Col("IdModelo", &TVeiculoModelo::IdModelo, Key),
            Col("IdMontadora", &TVeiculoModelo::IdMontadora),
            Col("IdCombustivel", &TVeiculoModelo::IdCombustivel),
            Col("Descricao", &TVeiculoModelo::Descricao),
            Col("Cilidradas", &TVeiculoModelo::Cilidradas),
            Col("Cilindros", &TVeiculoModelo::Cilindros),
            Col("Potencia", &TVeiculoModelo::Potencia),
            Col("Fotos", &TVeiculoModelo::Fotos),
            ColFn<TVeiculoModelo>("IdUsuario", [](TVeiculoModelo&) { return idUsuario(); }),
        }};
    return schema;
}

void TVeiculoModelo::Load(int id) {
    if (id == IdModelo) {
        return;
    }
    bool achou = LoadByKey({id});
    ReleaseQuery();
    if (!achou) {
        throw ERecordNotFound(SysUtils::Format("Modelo %d não foi encontrada !!!", {id}));
    }
}

void TVeiculoModelo::AssignNewKey() { IdModelo = NextId("TGerVeiculoModelo", "IdModelo", 0); }

bool TVeiculoModelo::Save() {
    bool valido = DovKeys::ComNovaChave(State == rsInserting, [this] { return inherited::Save(); });
    ReleaseQuery();
    // As for the maker: the next Save of this object must update the row just inserted.
    if (State == rsInserting) {
        State = rsEditing;
    }
    return valido;
}

TVeiculoMontadora& TVeiculoModelo::GetMontadora() {
    if (!FMontadora) {
        FMontadora = TVeiculoMontadora::Create();
    }
    // Follows a change of IdMontadora by reloading the same object, so a reference obtained
    // earlier shows the new maker. With IdMontadora 0 a blank maker already matches and nothing is
    // read; an id without a row makes Load throw ERecordNotFound.
    if (FMontadora->IdMontadora != IdMontadora) {
        FMontadora->Load(IdMontadora);
    }
    return *FMontadora;
}

namespace UVeiculo {

// ---------------------------------------------------------------------------
// TVeiculo

TVeiculo::~TVeiculo() = default;

const TRecordSchema<TVeiculo>& TVeiculo::Schema() {
    // IdUsuario is asymmetric: a write takes the acting user and ignores the field, while a read
    // puts the stored user into the field, with 0 for null or empty.
    static const TRecordSchema<TVeiculo> schema{
        "TCCUVeiculo",
        {
            Col("IdPatrimonio", &TVeiculo::IdPatrimonio, Key),
            ColFn<TVeiculo>(
                "IdUsuario", [](TVeiculo&) { return idUsuario(); },
                [](TVeiculo& v, const Variant& valor) { v.IdUsuario = valor.IsNullOrEmpty() ? 0 : valor.AsInteger(); }),
            Col("IdModelo", &TVeiculo::IdModelo),
            Col("AnoModelo", &TVeiculo::AnoModelo),
            Col("AnoFabricacao", &TVeiculo::AnoFabricacao),
            Col("Cor", &TVeiculo::Cor),
            Col("Observacao", &TVeiculo::Observacao),
            Col("Placa", &TVeiculo::Placa),
            Col("Renavam", &TVeiculo::Renavam),
            Col("Motor", &TVeiculo::Motor),
            Col("Chassi", &TVeiculo::Chassi),
            Col("Cambio", &TVeiculo::Cambio),
            Col("Portas", &TVeiculo::Portas),
            Col("Blindado", &TVeiculo::Blindado),
            Col("Ultimo_Km", &TVeiculo::Ultimo_Km),
            Col("Ipva_Valor", &TVeiculo::Ipva_Valor),
            Col("Ipva_Vcto", &TVeiculo::Ipva_Vcto),
            Col("Ipva_Avisa_Vcto", &TVeiculo::Ipva_Avisa_Vcto),
            Col("Ipva_Dias_Ant", &TVeiculo::Ipva_Dias_Ant),
            Col("Licenc_Valor", &TVeiculo::Licenc_Valor),
            Col("Licenc_Vcto", &TVeiculo::Licenc_Vcto),
            Col("Licenc_Avisa_Vcto", &TVeiculo::Licenc_Avisa_Vcto),
            Col("Licenc_Dias_Ant", &TVeiculo::Licenc_Dias_Ant),
        },
        TWriteOptions{.Matching = "IdPatrimonio"}};
    return schema;
}

void TVeiculo::Initialize() { Cambio = 1; }

void TVeiculo::Load(int id) {
    if (id == IdPatrimonio) {
        return;
    }
    // Set before the read and kept when no row is found, since an asset may have no vehicle data
    // yet. The details are then looked up under this id, and Save can create the row.
    IdPatrimonio = id;
    LoadByKey({id});
    ReleaseQuery();
}

bool TVeiculo::Save() {
    bool valido = TActiveRecord::Save();  // the framework's step does not stop the write
    // A vehicle being viewed or deleted writes nothing here, neither its own row nor the details
    // and extras.
    if (State == rsViewing || State == rsDeleting) {
        return valido;
    }
    // A vehicle found without a row (vehicle data given to an asset kept
    // before) is written all the same.
    UVeiculo::GravaDado(*this, Schema(), this);
    // The getters do more than give access: they create any detail not used so far and read its
    // stored row, so the loop below finds no null pointer and does not overwrite stored data with
    // blanks. Setting the id covers details created while the vehicle still had id 0.
    GetCompra().IdPatrimonio = IdPatrimonio;
    GetVenda().IdPatrimonio = IdPatrimonio;
    GetSeguro().IdPatrimonio = IdPatrimonio;
    for (TActiveRecord* dado : {static_cast<TActiveRecord*>(FCompra.get()), static_cast<TActiveRecord*>(FVenda.get()),
                                static_cast<TActiveRecord*>(FSeguro.get())}) {
        // GravaDado looks at the detail's own state, so the details of a new vehicle are inserted
        // with it and those of a known one go through UPDATE OR INSERT.
        dado->State = State;
        dado->Save();
    }
    // A list never asked for or left empty leaves the stored extras as they are. Otherwise the old
    // rows go first, so that ids taken off the list disappear: stored 1, 2 and a list of 2, 3 end
    // as 2, 3.
    if (FOpcionais && !FOpcionais->empty()) {
        TQueryBuilder& b = Builder();
        b.Start(qkDelete, "TCCUVeiculo_OPCIONAIS");
        b.AddWhere("IdPatrimonio", IdPatrimonio);
        b.Execute();
        for (int idOpcional : *FOpcionais) {
            b.Start(qkInsert, "TCCUVeiculo_OPCIONAIS");
            b.AddField("IdPatrimonio", IdPatrimonio);
            b.AddField("IdOpcional", idOpcional);
            b.Execute();
        }
    }
    ReleaseQuery();
    return valido;
}

TVeiculoModelo& TVeiculo::GetModelo() {
    if (!FModelo) {
        FModelo = TVeiculoModelo::Create();
    }
    // Same rule as GetMontadora: IdModelo 0 gives a blank model without a query, and an unknown id
    // throws ERecordNotFound.
    if (FModelo->IdModelo != IdModelo) {
        FModelo->Load(IdModelo);
    }
    return *FModelo;
}

namespace {

// Loads only when it creates the object, so later calls return the same one with its unsaved
// edits. For a vehicle with id 0, Load sees the id already held and the detail stays blank.
template <class T>
T& dadoCarregado(std::unique_ptr<T>& dado, int idPatrimonio) {
    if (!dado) {
        dado = T::Create();
        dado->Load(idPatrimonio);
    }
    return *dado;
}

}  // namespace

TVeiculoCompra& TVeiculo::GetCompra() { return dadoCarregado(FCompra, IdPatrimonio); }
TVeiculoVenda& TVeiculo::GetVenda() { return dadoCarregado(FVenda, IdPatrimonio); }
TVeiculoSeguro& TVeiculo::GetSeguro() { return dadoCarregado(FSeguro, IdPatrimonio); }

// Creates an empty list without reading the table; the caller fills it.
std::vector<int>& TVeiculo::GetOpcionais() {
    if (!FOpcionais) {
        FOpcionais = std::make_unique<std::vector<int>>();
    }
    return *FOpcionais;
}

}  // namespace UVeiculo
